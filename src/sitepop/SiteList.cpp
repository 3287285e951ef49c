#include "sitepop/SiteList.h"

#include <QString>
#include <algorithm>
#include <climits>
#include <functional>
#include <numeric>

#include "core/Archive.h"
#include "core/FileIo.h"
#include "core/Text.h"
#include "sitepop/Constants.h"

namespace ts::sitepop {

std::string RankText(int rank) {
  if (rank < 0) return kNoValue;
  if (rank == NOT_RANKED) return core::FormatInt(kNotRankedFormat, NOT_RANKED);
  return std::to_string(rank);
}

std::string LinksText(int links) {
  return links < 0 ? std::string(kNoValue) : std::to_string(links);
}

std::string StripSchemePrefix(std::string_view address) {
  // Only ASCII letters fold here, so positions in the copy are positions in the address.
  std::string lower(address);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  const std::size_t p = core::Find(lower, kScheme);
  if (p == std::string::npos) return std::string(address);
  return std::string(address.substr(p + std::string_view(kScheme).size()));
}

int FindSiteRow(const SiteRows& rows, std::string_view site, std::string_view rankText,
                std::string_view linksText) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SiteRow& row = rows[i];
    if (core::EqualsNoCase(row.site, site)) return static_cast<int>(i);
    if (core::EqualsNoCase(row.rank, rankText) && core::EqualsNoCase(row.links, linksText) &&
        core::Contains(row.site, site))
      return static_cast<int>(i);
  }
  return -1;
}

RecordOutcome RecordSiteResult(SiteRows& rows, const std::string& site, int rank, int links,
                               bool keepExisting) {
  return RecordSiteTexts(rows, site, RankText(rank), LinksText(links), keepExisting);
}

RecordOutcome RecordSiteTexts(SiteRows& rows, const std::string& site, const std::string& rankText,
                              const std::string& linksText, bool keepExisting) {
  RecordOutcome outcome;
  const int match = FindSiteRow(rows, site, rankText, linksText);
  if (match >= 0) {
    SiteRow& row = rows[static_cast<std::size_t>(match)];
    if (!keepExisting && (row.rank != rankText || row.links != linksText)) {
      row.rank = rankText;
      row.links = linksText;
      outcome.changed = true;
    }
    outcome.row = match;
    return outcome;
  }
  if (rows.size() >= static_cast<std::size_t>(kMaxSiteRows)) {
    outcome.full = true;
    return outcome;
  }
  rows.push_back({site, rankText, linksText});
  outcome.row = static_cast<int>(rows.size()) - 1;
  outcome.appended = outcome.changed = true;
  return outcome;
}

int SortValue(std::string_view text) {
  // A stored "> N" may be as large as an int holds: it still sorts last, it does not wrap.
  if (text.starts_with("> "))
    return std::min(core::ReadLeadingInt(text.substr(2)), INT_MAX - 1) + 1;
  return core::ReadLeadingInt(core::ReplaceAll(text, "< ", ""));
}

namespace {

// A stable sort on a key taken once per row, not twice per comparison. The row numbers are
// sorted, not the rows: each row then moves once, straight to its place.
template <typename KeyOf, typename Less>
void StableSortByKey(SiteRows& rows, KeyOf keyOf, Less less) {
  using Key = decltype(keyOf(rows.front()));
  std::vector<Key> keys;
  keys.reserve(rows.size());
  for (const SiteRow& row : rows) keys.push_back(keyOf(row));
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return less(keys[a], keys[b]); });
  SiteRows sorted;
  sorted.reserve(rows.size());
  for (std::size_t i : order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}

}  // namespace

void SortSites(SiteRows& rows, int key) {
  if (rows.size() < 2) return;
  // A stable sort exchanges exactly what repeated neighbour passes would, in far fewer steps.
  switch (key) {
    case kSortByRank:
      StableSortByKey(
          rows, [](const SiteRow& r) { return SortValue(r.rank); }, std::less<int>());
      break;
    case kSortBySite:
      // Folded texts compare in the order CompareNoCase gives.
      StableSortByKey(
          rows, [](const SiteRow& r) { return QString::fromStdString(r.site).toCaseFolded(); },
          std::less<QString>());
      break;
    case kSortByLinks:
      StableSortByKey(
          rows, [](const SiteRow& r) { return SortValue(r.links); }, std::greater<int>());
      break;
    default: break;
  }
}

std::string SerializeSiteList(const SiteRows& rows, const core::LegacyTexts* legacy) {
  core::ArchiveWriter out(legacy);
  out.WriteU16(static_cast<std::uint16_t>(std::min<std::size_t>(rows.size(), kMaxSiteRows)));
  for (std::size_t i = 0; i < rows.size() && i < static_cast<std::size_t>(kMaxSiteRows); ++i) {
    out.WriteString(rows[i].site);
    out.WriteString(rows[i].rank);
    out.WriteString(rows[i].links);
  }
  return out.Take();
}

SiteListLoad ParseSiteList(std::string_view bytes) {
  SiteListLoad load;
  core::ArchiveReader in(bytes, &load.legacy);
  try {
    const unsigned count = in.ReadU16();
    for (unsigned i = 0; i < count; ++i) {
      SiteRow row;
      row.site = in.ReadString();
      row.rank = in.ReadString();
      row.links = in.ReadString();
      load.rows.push_back(std::move(row));
    }
  } catch (const core::ArchiveError& e) {
    load.damaged = true;
    load.error = e.what();
  }
  return load;
}

SiteListLoad LoadSiteList(const std::string& path) {
  std::string bytes;
  if (!core::ReadWholeFile(path, bytes)) return {};
  SiteListLoad load = ParseSiteList(bytes);
  if (load.damaged) core::RemoveFile(path);
  return load;
}

bool SaveSiteList(const std::string& path, const SiteRows& rows, std::string* error,
                  const core::LegacyTexts* legacy) {
  if (rows.size() > static_cast<std::size_t>(kMaxSiteRows)) {
    if (error) *error = kListFullMessage;
    return false;
  }
  return core::SaveWholeFile(path, SerializeSiteList(rows, legacy), error);
}

std::string SiteAddress(const SiteRow& row) { return kScheme + row.site; }

std::string CopyAllText(const SiteRows& rows) {
  std::string text = kCopyAllHeader;
  for (const SiteRow& row : rows) text += SiteAddress(row) + ", " + row.rank + "\r\n";
  return text;
}

std::string CopySelectionText(const SiteRow& row) {
  // Both values go in by position, so a "%s" inside the site stays as it is.
  std::string text = kCopySelectionFormat;
  const std::size_t first = text.find("%s");
  const std::string address = SiteAddress(row);
  text.replace(first, 2, address);
  text.replace(text.find("%s", first + address.size()), 2, row.rank);
  return text;
}

}  // namespace ts::sitepop
