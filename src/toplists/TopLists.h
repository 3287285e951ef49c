#pragma once
// The top-site lists as the program keeps them, in the data directory: each list as it was
// downloaded ("tranco.zip", "majestic.csv") and its lookup file ("tranco.idx",
// "majestic.idx"), holding the list's rows and its download date. A download is read and
// checked beside the files in use and replaces them only when sound. The download is synced
// to disk, for only the network can bring it back; the lookup file is built from it, so one
// that is missing or damaged is built again when the lists are opened.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "toplists/TopListIndex.h"
#include "toplists/TopListReader.h"

namespace ts::toplists {

inline constexpr const char* kTrancoUrl = "https://tranco-list.eu/top-1m.csv.zip";
inline constexpr const char* kTrancoEntry = "top-1m.csv";
inline constexpr const char* kMajesticUrl = "https://downloads.majestic.com/majestic_million.csv";
// Both lists hold a million rows; a download with far fewer was cut short.
inline constexpr std::size_t kMinimumListRows = 500'000;
// Lists are offered for a refresh once they are a week old.
inline constexpr std::int64_t kRefreshAfterMs = 7LL * 24 * 60 * 60 * 1000;

struct ListSource {
  TopList list;
  std::string url;
  std::size_t minimumRows = kMinimumListRows;
};
ListSource DefaultSource(TopList list);

// "Tranco", "Majestic": how messages name a list.
std::string ListName(TopList list);
std::string IndexFileName(TopList list);
// The list as downloaded, kept beside its lookup file.
std::string ListFileName(TopList list);
// Where a download is written before it is read ("tranco.zip.part", "majestic.csv.part").
std::string DownloadFileName(TopList list);

// Reads a finished download (Tranco's zip, Majestic's CSV), builds its lookup file beside
// indexPath, checks it and only then puts both in place: the download as ListFileName(list)
// in indexPath's directory (it may already be that file), the lookup file at indexPath.
// False, with error saying why, when the download is damaged or cut short or the file
// cannot be written; the files in use are then untouched. Once stop is set the list is not
// put in place (error stays empty).
bool InstallList(const ListSource& source, const std::string& downloadPath,
                 const std::string& indexPath, std::int64_t downloadedAtMs, std::string& error,
                 const std::atomic<bool>* stop = nullptr);

// True once a list downloaded at downloadedAtMs is a week old, or dated more than a day
// ahead of the clock (which was then put back, so its age is unknown).
bool ListIsStale(std::int64_t downloadedAtMs, std::int64_t nowMs);

struct SiteLookup {
  bool found = false;
  ListRow row;
  std::string domain;       // the list's domain that answered
  bool fromParent = false;  // the site itself is not listed; a domain it belongs to is
};

// What a site's row shows from the lists.
struct SiteFigures {
  std::string rank;   // Tranco's rank; "> N" below its last rank N; "-" without the list
  std::string links;  // Majestic's referring subnets; "-" outside it or without it
};

// Both lists, opened from the data directory. User-interface thread.
class TopLists {
 public:
  // dataDir ends with "/". A kept list with fewer than minimumRows rows is not built again.
  explicit TopLists(std::string dataDir, std::size_t minimumRows = kMinimumListRows);

  // Opens the lists installed now (after an update). A lookup file that is missing, damaged
  // or built from another list than the one kept is built again from the kept list (a
  // fraction of a second, here); without a sound one the list counts as absent.
  void Reload();
  bool Has(TopList list) const { return Index(list).IsOpen(); }
  std::int64_t DownloadedAtMs(TopList list) const { return Index(list).DownloadedAtMs(); }
  std::uint32_t Domains(TopList list) const { return Index(list).Domains(); }
  std::uint32_t LastRank(TopList list) const { return Index(list).LastRank(); }
  // True when a list is missing or stale.
  bool NeedsUpdate(std::int64_t nowMs) const;

  // A typed site's row: its own domain's, else that of the nearest domain it belongs to,
  // stripping labels from the left down to the registrable domain.
  SiteLookup Find(TopList list, std::string_view site) const;
  // A figure taken from a domain the site belongs to names it: "1234 (example.com)".
  SiteFigures FiguresOf(std::string_view site) const;

 private:
  const TopListIndex& Index(TopList list) const;
  TopListIndex& Index(TopList list);

  std::string m_dir;
  std::size_t m_minimumRows;
  TopListIndex m_tranco;
  TopListIndex m_majestic;
};

}  // namespace ts::toplists
