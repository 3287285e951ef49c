// The Suggest search history at the size of years of use: 10,000 snapshots of 300 phrases
// each (500 searches, 20 snapshots apiece, a tenth of the phrases changing between two).
// Opening it and listing one search's snapshots, as the tab does when it first shows, and
// comparing a result with an earlier snapshot: loading both, when dropped phrases were
// last seen, and the comparison. The file is built on a tmpfs (10,000 commits on a disk
// would take minutes), then copied to a disk folder, where it is measured.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "../common/Report.h"
#include "../common/Timing.h"
#include "suggest/Comparison.h"
#include "suggest/SearchHistory.h"

namespace {

using namespace ts::suggest;

constexpr int kSearches = 500;
constexpr int kSnapshotsEach = 20;
constexpr int kPhrases = 300;
constexpr int kRuns = 20;
const std::vector<std::string> kServices{"Google",     "YouTube",   "Bing",
                                         "DuckDuckGo", "Wikipedia", "Amazon"};

HistoryKey KeyOf(int search) {
  return HistoryKey{"seed phrase " + std::to_string(search), "en-US", kServices, "a-z 0-9"};
}

// Snapshot k of a search: phrase i is replaced by a newer one every tenth snapshot after its
// own turn, and positions wander with k.
std::vector<MergedRow> RowsOf(int search, int k) {
  std::vector<MergedRow> rows;
  rows.reserve(kPhrases);
  for (int i = 0; i < kPhrases; ++i) {
    const int generation = (k + i % 10) / 10;
    MergedRow row{"seed phrase " + std::to_string(search) + " suggestion " + std::to_string(i) +
                      (generation ? " v" + std::to_string(generation) : ""),
                  std::vector<int>(kServices.size(), 0)};
    for (std::size_t s = 0; s < kServices.size(); ++s)
      row.positions[s] = (i + static_cast<int>(s) + k) % 3 == 0 ? 0 : 1 + (i + k) % 10;
    row.group = std::string(1, static_cast<char>('a' + i % 26));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir building((QDir("/dev/shm").exists() ? QString("/dev/shm") : QDir::tempPath()) +
                         "/termscout-bench-XXXXXX");
  QTemporaryDir disk;
  const std::string built = building.filePath(SearchHistory::kFileName).toStdString();
  const std::string path = disk.filePath(SearchHistory::kFileName).toStdString();
  {
    SearchHistory history;
    std::string message;
    if (!history.Open(built, &message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      return 1;
    }
    for (int k = 0; k < kSnapshotsEach; ++k)
      for (int search = 0; search < kSearches; ++search)
        if (history.Add(
                Snapshot{KeyOf(search), 1000LL * (k * kSearches + search), RowsOf(search, k)},
                &message) == 0) {
          std::fprintf(stderr, "%s\n", message.c_str());
          return 1;
        }
  }
  if (!QFile::copy(QString::fromStdString(built), QString::fromStdString(path))) return 1;
  QFile::remove(QString::fromStdString(built));
  std::printf("history of %d snapshots, %lld MB\n", kSearches * kSnapshotsEach,
              QFile(QString::fromStdString(path)).size() >> 20);

  const HistoryKey key = KeyOf(kSearches / 2);
  std::vector<double> opens, bareOpens, compares;
  for (int run = 0; run < kRuns; ++run) {
    bareOpens.push_back(ts::bench::Milliseconds([&] {
      {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bare");
        db.setDatabaseName(QString::fromStdString(path));
        db.open();
        QSqlQuery query(db);
        query.exec("SELECT count(*) FROM sqlite_master");
        query.next();
      }
      QSqlDatabase::removeDatabase("bare");
    }));
    SearchHistory history;
    std::vector<SnapshotInfo> infos;
    opens.push_back(ts::bench::Milliseconds([&] {
      history.Open(path);
      infos = history.Snapshots(key);
    }));
    if (infos.size() != static_cast<std::size_t>(kSnapshotsEach)) return 1;
    Comparison comparison;
    compares.push_back(ts::bench::Milliseconds([&] {
      const std::optional<Snapshot> now = history.Load(infos[0].id);
      const std::optional<Snapshot> earlier = history.Load(infos[1].id);
      comparison = Compare(now->rows, now->answered, *earlier,
                           history.LastSeen(key, earlier->takenMs, now->takenMs));
    }));
    if (comparison.Count(Change::New) == 0 || comparison.Count(Change::Dropped) == 0) return 1;
  }
  std::printf("open %.2f ms (bare %.2f ms), compare %.2f ms\n", ts::bench::Fastest(opens),
              ts::bench::Fastest(bareOpens), ts::bench::Fastest(compares));
  ts::bench::ReportRow("Suggest history, 10,000 snapshots: open and list a search's",
                       ts::bench::Fastest(opens), ts::bench::Fastest(bareOpens),
                       "the file opened by Qt SQL alone", "max", 100, "ms");
  ts::bench::ReportRow("Suggest history: compare two snapshots of 300 phrases",
                       ts::bench::Fastest(compares), 0, "", "max", 50, "ms");
  return 0;
}
