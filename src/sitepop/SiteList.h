#pragma once
// The rows of the site list, their file "zedovozu.psy", and the rules that put a site into
// the list, sort it and copy it.
//
// File: the row count as unsigned 16 bits (little-endian), then per row three archive
// strings: site, rank text, links text. Serial numbers are not stored.
#include <string>
#include <string_view>
#include <vector>

#include "core/Archive.h"

namespace ts::sitepop {

struct SiteRow {
  std::string site;   // as typed, without the "http://" prefix
  std::string rank;   // "-", "< 100000", "0" (added, never fetched) or the decimal rank
  std::string links;  // "-", "0" or the decimal count
  bool operator==(const SiteRow&) const = default;
};
using SiteRows = std::vector<SiteRow>;

// Rank text: "-" for a negative rank, "< 100000" for NOT_RANKED, else decimal.
std::string RankText(int rank);
// Links text: "-" for a negative count, else decimal.
std::string LinksText(int links);

// Everything up to and including the first "http://" (in any letter case) is removed; the
// rest keeps its case. "https://" is not matched.
std::string StripSchemePrefix(std::string_view address);

// The first row that names the site: its site equals site ignoring case, or its rank and
// links texts equal the given ones ignoring case and its site contains site (case-sensitive).
// -1 when none does.
int FindSiteRow(const SiteRows& rows, std::string_view site, std::string_view rankText,
                std::string_view linksText);

struct RecordOutcome {
  int row = -1;           // the row to select and scroll into view; -1 when refused
  bool appended = false;  // a new row was added at the end
  bool changed = false;   // the rows differ from before (so the file must be written)
  bool full = false;      // refused: the list already holds kMaxSiteRows rows
};
// Updates the first matching row (unless keepExisting, when it is only found) or appends a
// new one. The matching row's site text is never changed.
RecordOutcome RecordSiteResult(SiteRows& rows, const std::string& site, int rank, int links,
                               bool keepExisting);
// The same with the rank and links texts as the row shows them.
RecordOutcome RecordSiteTexts(SiteRows& rows, const std::string& site, const std::string& rankText,
                              const std::string& linksText, bool keepExisting);

// Keys of SortSites.
inline constexpr int kSortByRank = 0;   // ascending; "< " removed, no leading digits counts 0
inline constexpr int kSortBySite = 1;   // ascending, ignoring case
inline constexpr int kSortByLinks = 2;  // descending
// Stable: equal rows keep their order. Any other key leaves the order unchanged.
void SortSites(SiteRows& rows, int key);

// The value a rank or links text sorts by; "> N" (outside a top-site list) sorts after N.
int SortValue(std::string_view text);

// legacy: the Windows texts of the file read, written back as they were.
std::string SerializeSiteList(const SiteRows& rows, const core::LegacyTexts* legacy = nullptr);

struct SiteListLoad {
  SiteRows rows;         // every complete record read
  bool damaged = false;  // the data ended early or was malformed
  std::string error;     // the archive error's message when damaged
  core::LegacyTexts legacy;
};
SiteListLoad ParseSiteList(std::string_view bytes);

// Reads the file. A missing or unreadable file is an empty list. A damaged file keeps the
// rows read so far and is deleted; the caller shows the error.
SiteListLoad LoadSiteList(const std::string& path);
// Writes the whole file safely (the old one stays until the new one is complete). False,
// with error set, when it cannot be written or the rows do not fit the 16-bit count.
bool SaveSiteList(const std::string& path, const SiteRows& rows, std::string* error = nullptr,
                  const core::LegacyTexts* legacy = nullptr);

// "http://" + site: the address the row stands for.
std::string SiteAddress(const SiteRow& row);
// "URL, Rank\r\n", then per row "http://site, rank\r\n".
std::string CopyAllText(const SiteRows& rows);
// "URL: http://site, Rank: rank".
std::string CopySelectionText(const SiteRow& row);

}  // namespace ts::sitepop
