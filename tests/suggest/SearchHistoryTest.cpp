#include "suggest/SearchHistory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <csignal>
#include <future>

#include "core/FileIo.h"
#include "suggest/Comparison.h"
#include "suggest/SuggestModel.h"
#include "support/FullDisk.h"
#include "support/TestUtil.h"

namespace ts::suggest {
namespace {

const std::string kOurs =
    "PRAGMA application_id = " + std::to_string(SearchHistory::kApplicationId);

const HistoryKey kKey{"red shoes", "en-US", {"Google", "Bing"}, "a-z 0-9"};

MergedRow Row(const std::string& phrase, std::vector<int> positions, std::string group = {}) {
  MergedRow row{phrase, std::move(positions)};
  row.group = std::move(group);
  return row;
}

std::vector<std::string> Phrases(const std::vector<MergedRow>& rows) {
  std::vector<std::string> phrases;
  for (const MergedRow& r : rows) phrases.push_back(r.phrase);
  return phrases;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const QString& n : QDir(QString::fromStdString(dir)).entryList(QDir::Files, QDir::Name))
    names.push_back(n.toStdString());
  return names;
}

TEST(SuggestHistory, SnapshotsComeBackAsStoredNewestFirstPerSearch) {
  test::TempDataDir dir;
  const std::string path = dir.file(SearchHistory::kFileName);
  const std::vector<MergedRow> rows{Row("red shoes sale", {1, 0}, "red shoes"),
                                    Row("Red shoes für Kinder, 5€", {3, 2}, "f")};
  {
    SearchHistory history;
    std::string message;
    ASSERT_TRUE(history.Open(path, &message)) << message;
    EXPECT_EQ(message, "");
    EXPECT_GT(history.Add(Snapshot{kKey, 1000, rows}), 0);
    EXPECT_GT(history.Add(Snapshot{kKey, 3000, {rows[1]}}), 0);
    // Other searches: another market, another expansion, another service set.
    HistoryKey other = kKey;
    other.market = "de-DE";
    EXPECT_GT(history.Add(Snapshot{other, 2000, rows}), 0);
    other = kKey;
    other.expansion = "";
    EXPECT_GT(history.Add(Snapshot{other, 2000, rows}), 0);
    other = kKey;
    other.services = {"Bing", "Google"};
    EXPECT_GT(history.Add(Snapshot{other, 2000, rows}), 0);
  }
  SearchHistory history;
  std::string message;
  ASSERT_TRUE(history.Open(path, &message));
  EXPECT_EQ(message, "");
  // The phrase compares as the merged list's do.
  HistoryKey typed = kKey;
  typed.phrase = "  RED  Shoes";
  const std::vector<SnapshotInfo> infos = history.Snapshots(typed);
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].takenMs, 3000);
  EXPECT_EQ(infos[0].phrases, 1);
  EXPECT_EQ(infos[1].takenMs, 1000);
  const std::optional<Snapshot> first = history.Load(infos[1].id);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->key.phrase, kKey.phrase);
  EXPECT_EQ(first->key.market, kKey.market);
  EXPECT_EQ(first->key.services, kKey.services);
  EXPECT_EQ(first->key.expansion, kKey.expansion);
  ASSERT_EQ(first->rows.size(), 2u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(first->rows[i].phrase, rows[i].phrase);
    EXPECT_EQ(first->rows[i].positions, rows[i].positions);
    EXPECT_EQ(first->rows[i].group, rows[i].group);
  }
  EXPECT_FALSE(history.Load(infos[0].id + 1000));
  EXPECT_TRUE(history.Snapshots(HistoryKey{"blue shoes", "en-US", {"Google"}, ""}).empty());
}

TEST(SuggestHistory, DeletingOneSearchOrAll) {
  test::TempDataDir dir;
  SearchHistory history;
  ASSERT_TRUE(history.Open(dir.file(SearchHistory::kFileName)));
  HistoryKey other = kKey;
  other.phrase = "blue shoes";
  for (std::int64_t t : {1, 2}) {
    history.Add(Snapshot{kKey, t, {Row("a", {1, 0})}});
    history.Add(Snapshot{other, t, {Row("b", {0, 1})}});
  }
  ASSERT_TRUE(history.Delete(kKey));
  EXPECT_TRUE(history.Snapshots(kKey).empty());
  EXPECT_EQ(history.Snapshots(other).size(), 2u);
  EXPECT_TRUE(history.Delete(kKey));  // nothing left to delete is no failure
  ASSERT_TRUE(history.DeleteAll());
  EXPECT_TRUE(history.Snapshots(other).empty());
  EXPECT_GT(history.Add(Snapshot{kKey, 3, {Row("a", {1, 0})}}), 0);
}

TEST(SuggestHistory, ASecondSearchMarksNewDroppedAndMovedExactly) {
  test::TempDataDir dir;
  SearchHistory history;
  ASSERT_TRUE(history.Open(dir.file(SearchHistory::kFileName)));
  const std::vector<MergedRow> before{
      Row("stays", {1, 2}),     Row("moves up", {5, 0}),     Row("moves down", {2, 0}),
      Row("drops out", {0, 3}), Row("Drops  Later", {4, 4}), Row("other services", {0, 6}),
  };
  const std::int64_t firstId = history.Add(Snapshot{kKey, 1000, before});
  // Between the two: one phrase of the first snapshot is still there.
  history.Add(Snapshot{kKey, 2000, {Row("drops later", {7, 0})}});
  const std::vector<MergedRow> now{
      Row("STAYS", {2, 1}),      Row("moves up", {0, 3}),       Row("brand new", {1, 0}),
      Row("moves down", {0, 9}), Row("other services", {6, 0}),
  };
  const std::optional<Snapshot> earlier = history.Load(firstId);
  ASSERT_TRUE(earlier);
  const Comparison c = Compare(now, {}, *earlier, history.LastSeen(kKey, earlier->takenMs, 3000));
  EXPECT_EQ(c.earlierMs, 1000);
  struct Expected {
    const char* phrase;
    Change change;
    int earlierBest;
    int moved;
    std::int64_t lastSeen;
  } expected[] = {
      {"STAYS", Change::Same, 1, 0, 0},
      {"moves up", Change::Moved, 5, 2, 0},
      {"brand new", Change::New, 0, 0, 0},
      {"moves down", Change::Moved, 2, -7, 0},
      {"other services", Change::Same, 6, 0, 0},
      {"drops out", Change::Dropped, 3, 0, 1000},
      {"Drops  Later", Change::Dropped, 4, 0, 2000},
  };
  ASSERT_EQ(c.rows.size(), std::size(expected));
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    EXPECT_EQ(c.rows[i].row.phrase, expected[i].phrase);
    EXPECT_EQ(c.rows[i].change, expected[i].change) << expected[i].phrase;
    EXPECT_EQ(c.rows[i].earlierBest, expected[i].earlierBest) << expected[i].phrase;
    EXPECT_EQ(c.rows[i].moved, expected[i].moved) << expected[i].phrase;
    EXPECT_EQ(c.rows[i].lastSeenMs, expected[i].lastSeen) << expected[i].phrase;
  }
  EXPECT_EQ(c.Count(Change::New), 1);
  EXPECT_EQ(c.Count(Change::Dropped), 2);
  EXPECT_EQ(c.Count(Change::Moved), 2);
}

// A service that failed in either search brings no phrases then; comparing over it would mark
// all its phrases dropped (or new). Columns: Google, Bing.
TEST(SuggestComparison, OnlyTheServicesThatAnsweredBothTimesAreCompared) {
  const std::vector<MergedRow> then{Row("both", {3, 1}), Row("bing only", {0, 2}),
                                    Row("google only", {1, 0}), Row("google gone", {2, 0}),
                                    Row("bing gone", {0, 3})};
  const std::vector<MergedRow> nowGoogle{Row("both", {3, 0}), Row("google only", {2, 0}),
                                         Row("google new", {1, 0})};
  const std::vector<MergedRow> nowBoth{Row("both", {2, 1}), Row("bing only", {0, 1}),
                                       Row("google only", {1, 0}), Row("bing new", {0, 3})};
  struct Expected {
    std::string phrase;
    Change change;
    int earlierBest;
    int moved;
  };
  struct Case {
    const char* name;
    std::vector<bool> answeredThen;
    std::vector<MergedRow> now;
    std::vector<bool> answeredNow;
    std::vector<Expected> rows;
    std::vector<int> missingNow, missingThen;
    std::string note;
  } cases[] = {
      {"Bing fails this time",
       {},
       nowGoogle,
       {true, false},
       {{"both", Change::Same, 3, 0},
        {"google only", Change::Moved, 1, -1},
        {"google new", Change::New, 0, 0},
        {"google gone", Change::Dropped, 2, 0}},
       {1},
       {},
       "Bing did not answer this time; its phrases are not compared."},
      {"Bing failed the time before",
       {true, false},
       nowBoth,
       {},
       {{"both", Change::Moved, 3, 1},
        {"bing only", Change::Same, 0, 0},
        {"google only", Change::Same, 1, 0},
        {"bing new", Change::Same, 0, 0},
        {"google gone", Change::Dropped, 2, 0}},
       {},
       {1},
       "Bing gave no answer to the search of " + SnapshotTime(1000) +
           "; its phrases are not compared."},
      {"each failed once",
       {false, true},
       nowGoogle,
       {true, false},
       {{"both", Change::Same, 0, 0},
        {"google only", Change::Same, 0, 0},
        {"google new", Change::Same, 0, 0}},
       {1},
       {0},
       "Bing did not answer this time; its phrases are not compared. Google gave no answer to "
       "the search of " +
           SnapshotTime(1000) + "; its phrases are not compared."},
      {"both fail this time",
       {},
       {},
       {false, false},
       {},
       {0, 1},
       {},
       "Google and Bing did not answer this time; their phrases are not compared."},
  };
  for (const Case& c : cases) {
    const Snapshot earlier{kKey, 1000, then, c.answeredThen};
    const Comparison comparison = Compare(c.now, c.answeredNow, earlier);
    ASSERT_EQ(comparison.rows.size(), c.rows.size()) << c.name;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const ComparedRow& got = comparison.rows[i];
      EXPECT_EQ(got.row.phrase, c.rows[i].phrase) << c.name;
      EXPECT_EQ(got.change, c.rows[i].change) << c.name << ": " << c.rows[i].phrase;
      EXPECT_EQ(got.earlierBest, c.rows[i].earlierBest) << c.name << ": " << c.rows[i].phrase;
      EXPECT_EQ(got.moved, c.rows[i].moved) << c.name << ": " << c.rows[i].phrase;
    }
    EXPECT_EQ(comparison.missingNow, c.missingNow) << c.name;
    EXPECT_EQ(comparison.missingThen, c.missingThen) << c.name;
    EXPECT_EQ(LeftOutNote(comparison, kKey.services), c.note) << c.name;
  }
}

TEST(SuggestHistory, WhoAnsweredIsKeptAndAnEarlierVersionsFileIsReadWithoutLoss) {
  test::TempDataDir dir;
  const std::string path = dir.file(SearchHistory::kFileName);
  const std::vector<MergedRow> rows{Row("red shoes sale", {1, 0}), Row("red shoes men", {2, 0})};
  std::int64_t oldId = 0;
  {
    SearchHistory history;
    ASSERT_TRUE(history.Open(path));
    oldId = history.Add(Snapshot{kKey, 1000, rows});
    const std::int64_t failed = history.Add(Snapshot{kKey, 2000, rows, {true, false}});
    const std::optional<Snapshot> loaded = history.Load(failed);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->answered, (std::vector<bool>{true, false}));
    EXPECT_EQ(history.Load(oldId)->answered, (std::vector<bool>{true, true}));
  }
  // The file as the first version wrote it: no answered column.
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
    db.setDatabaseName(QString::fromStdString(path));
    ASSERT_TRUE(db.open());
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec("ALTER TABLE snapshots DROP COLUMN answered"));
    ASSERT_TRUE(query.exec("PRAGMA user_version = 1"));
    db.close();
  }
  QSqlDatabase::removeDatabase("older");

  SearchHistory history;
  std::string message;
  ASSERT_TRUE(history.Open(path, &message)) << message;
  EXPECT_EQ(message, "");
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{SearchHistory::kFileName});
  ASSERT_EQ(history.Snapshots(kKey).size(), 2u);
  const std::optional<Snapshot> old = history.Load(oldId);
  ASSERT_TRUE(old);
  EXPECT_EQ(Phrases(old->rows), Phrases(rows));
  EXPECT_EQ(old->rows[1].positions, (std::vector<int>{2, 0}));
  // Who answered was not noted then: Bing, with no phrase in it, is taken as not answering.
  EXPECT_EQ(old->answered, (std::vector<bool>{true, false}));
  const std::int64_t added = history.Add(Snapshot{kKey, 3000, rows, {false, true}});
  ASSERT_GT(added, 0);
  EXPECT_EQ(history.Load(added)->answered, (std::vector<bool>{false, true}));
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "version");
    db.setDatabaseName(QString::fromStdString(path));
    ASSERT_TRUE(db.open());
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec("PRAGMA user_version") && query.next());
    EXPECT_EQ(query.value(0).toInt(), SearchHistory::kVersion);
  }
  QSqlDatabase::removeDatabase("version");
}

// Makes a file at path that is not a history this program can use.
void MakeSqlite(const std::string& path, const std::vector<std::string>& statements) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maker");
    db.setDatabaseName(QString::fromStdString(path));
    ASSERT_TRUE(db.open());
    QSqlQuery query(db);
    for (const std::string& sql : statements)
      ASSERT_TRUE(query.exec(QString::fromStdString(sql))) << sql;
    db.close();
  }
  QSqlDatabase::removeDatabase("maker");
}

TEST(SuggestHistory, ADamagedOrForeignFileIsSaidOnceAndSetAsideNeverOverAnEarlierOne) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* why;
  } cases[] = {
      {"not SQLite", [](const std::string& p) { core::SaveWholeFile(p, std::string(5000, 'x')); },
       "file is not a database"},
      {"its header overwritten",
       [](const std::string& p) {
         {
           SearchHistory h;
           h.Open(p);
           h.Add(Snapshot{kKey, 1, {Row("a", {1, 1})}});
         }
         std::string bytes;
         core::ReadWholeFile(p, bytes);
         bytes.replace(0, 100, std::string(100, '\x7f'));
         core::SaveWholeFile(p, bytes);
       },
       "file is not a database"},
      {"another program's",
       [](const std::string& p) { MakeSqlite(p, {"CREATE TABLE notes (text TEXT)"}); },
       "it is not this program's"},
      {"a later version's",
       [](const std::string& p) {
         MakeSqlite(p, {kOurs, "PRAGMA user_version = 7", "CREATE TABLE searches (id INTEGER)"});
       },
       "a later version of the program wrote it"},
      {"its tables missing",
       [](const std::string& p) {
         MakeSqlite(p, {kOurs, "PRAGMA user_version = 1", "CREATE TABLE searches (id INTEGER)"});
       },
       "its tables are missing"},
  };
  for (const Case& c : cases) {
    test::TempDataDir dir;
    const std::string path = dir.file(SearchHistory::kFileName);
    c.make(path);
    std::string original;
    ASSERT_TRUE(core::ReadWholeFile(path, original)) << c.name;
    for (int round = 0; round < 2; ++round) {
      if (round == 1) {  // damaged again, within the same second
        QFile::remove(QString::fromStdString(path));
        c.make(path);
      }
      SearchHistory history;
      std::string message;
      EXPECT_TRUE(history.Open(path, &message)) << c.name;
      EXPECT_NE(message.find(c.why), std::string::npos) << c.name << ": " << message;
      EXPECT_NE(message.find("renamed to " + path + "-"), std::string::npos) << message;
      EXPECT_GT(history.Add(Snapshot{kKey, 5, {Row("a", {1, 0})}}), 0) << c.name;
    }
    // Both set aside, the first one as it was, and the new history opens without a word.
    std::vector<std::string> files = FilesIn(dir.path());
    ASSERT_EQ(files.size(), 3u) << c.name;
    EXPECT_EQ(files[0], SearchHistory::kFileName);
    EXPECT_TRUE(files[1].starts_with(std::string(SearchHistory::kFileName) + "-"));
    EXPECT_TRUE(files[1].ends_with(".damaged")) << files[1];
    std::string aside;
    ASSERT_TRUE(core::ReadWholeFile(dir.file(files[1]), aside));
    EXPECT_EQ(aside, original) << c.name;
    EXPECT_NE(files[1], files[2]);
    SearchHistory again;
    std::string message;
    ASSERT_TRUE(again.Open(path, &message));
    EXPECT_EQ(message, "") << c.name;
    EXPECT_EQ(again.Snapshots(kKey).size(), 1u) << c.name;
  }
}

// The page writes each snapshot on a worker while the history waits: what the worker wrote is
// read back on the history's thread, and a file found damaged by the worker is set aside
// there, said once.
TEST(SuggestHistory, ASnapshotWrittenOnAWorkerIsKeptOrItsDamagedFileSetAside) {
  test::TempDataDir dir;
  const std::string path = dir.file(SearchHistory::kFileName);
  SearchHistory history;
  ASSERT_TRUE(history.Open(path));
  const std::vector<MergedRow> rows{Row("red shoes men", {1, 2}, "m"), Row("red shoes", {2, 0})};
  auto onWorker = [&](const Snapshot& snapshot) {
    return std::async(std::launch::async, [&] { return history.Write(snapshot); }).get();
  };
  std::string error;
  const std::int64_t id = history.Kept(onWorker(Snapshot{kKey, 1000, rows, {true, false}}), &error);
  ASSERT_GT(id, 0) << error;
  const std::optional<Snapshot> back = history.Load(id);
  ASSERT_TRUE(back);
  EXPECT_EQ(Phrases(back->rows), Phrases(rows));
  EXPECT_EQ(back->rows[0].group, "m");
  EXPECT_EQ(back->answered, (std::vector<bool>{true, false}));

  std::string bytes;
  ASSERT_TRUE(core::ReadWholeFile(path, bytes));
  bytes.replace(0, 100, std::string(100, '\x7f'));
  ASSERT_TRUE(core::SaveWholeFile(path, bytes));
  EXPECT_EQ(history.Kept(onWorker(Snapshot{kKey, 2000, rows}), &error), 0);
  EXPECT_NE(error.find("file is not a database"), std::string::npos) << error;
  EXPECT_NE(error.find("renamed to " + path + "-"), std::string::npos) << error;
  EXPECT_TRUE(error.ends_with(".damaged and a new history begun.")) << error;
  EXPECT_TRUE(history.IsOpen());
  EXPECT_TRUE(history.Snapshots(kKey).empty());
  EXPECT_GT(history.Kept(onWorker(Snapshot{kKey, 3000, rows})), 0);
  EXPECT_EQ(history.Snapshots(kKey).size(), 1u);
}

TEST(SuggestHistory, AnEmptyFileIsANewHistoryAndAMissingDirectoryIsSaid) {
  test::TempDataDir dir;
  const std::string path = dir.file(SearchHistory::kFileName);
  ASSERT_TRUE(core::SaveWholeFile(path, ""));
  SearchHistory history;
  std::string message;
  EXPECT_TRUE(history.Open(path, &message));
  EXPECT_EQ(message, "");
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{SearchHistory::kFileName});

  SearchHistory nowhere;
  EXPECT_FALSE(nowhere.Open(dir.file("no such folder/x.sqlite"), &message));
  EXPECT_NE(message.find("cannot be opened"), std::string::npos) << message;
  std::string error;
  EXPECT_EQ(nowhere.Add(Snapshot{kKey, 1, {}}, &error), 0);
  EXPECT_FALSE(error.empty());
}

TEST(SuggestHistory, AHistoryThatIsOnlyLockedIsLeftAlone) {
  test::TempDataDir dir;
  const std::string path = dir.file(SearchHistory::kFileName);
  {
    SearchHistory history;
    ASSERT_TRUE(history.Open(path));
    history.Add(Snapshot{kKey, 1, {Row("a", {1, 0})}});
  }
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "locker");
    db.setDatabaseName(QString::fromStdString(path));
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(QSqlQuery(db).exec("BEGIN EXCLUSIVE"));
    SearchHistory history;
    std::string message;
    EXPECT_FALSE(history.Open(path, &message));
    EXPECT_NE(message.find("cannot be read: database is locked"), std::string::npos) << message;
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{SearchHistory::kFileName});
    QSqlQuery(db).exec("ROLLBACK");
    db.close();
  }
  QSqlDatabase::removeDatabase("locker");
  SearchHistory history;
  ASSERT_TRUE(history.Open(path));
  EXPECT_EQ(history.Snapshots(kKey).size(), 1u);
}

// A snapshot that cannot be written (the file system full, or the file size limit reached)
// is lost whole, and every older snapshot stays as it was. Made in a child process, which
// mounts its own small tmpfs or lowers its own limit.
enum class DiskFault { FullFileSystem, SizeLimit };

enum Answer { kKept = 0, kNoFault = 77, kSetUp, kClaimedSuccess, kNoReason, kOlderChanged };

int FailedSnapshotInChild(DiskFault fault, const std::string& dir) {
  if (fault == DiskFault::FullFileSystem && !test::MountSmallFileSystem(dir)) return kNoFault;
  const std::string path = dir + "/" + SearchHistory::kFileName;
  std::vector<MergedRow> older;
  for (int i = 0; i < 50; ++i) older.push_back(Row("older phrase " + std::to_string(i), {i, 1}));
  std::vector<MergedRow> big;
  for (int i = 0; i < 20000; ++i)
    big.push_back(Row("a rather long suggested phrase number " + std::to_string(i), {i, i}));
  {
    SearchHistory history;
    if (!history.Open(path)) return kSetUp;
    for (std::int64_t t : {1, 2, 3})
      if (history.Add(Snapshot{kKey, t, older}) == 0) return kSetUp;
    if (fault == DiskFault::FullFileSystem) {
      if (!test::FillFileSystem(dir, 0)) return kNoFault;
    } else {
      std::signal(SIGXFSZ, SIG_IGN);
      QFile file(QString::fromStdString(path));
      const rlimit limit{static_cast<rlim_t>(file.size() + 8192),
                         static_cast<rlim_t>(file.size() + 8192)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return kNoFault;
    }
    // Written on a worker, as the page does.
    const SearchHistory::Written written = std::async(std::launch::async, [&] {
                                             return history.Write(Snapshot{kKey, 4, big});
                                           }).get();
    std::string error;
    if (history.Kept(written, &error) != 0) return kClaimedSuccess;
    if (error.empty()) return kNoReason;
  }
  SearchHistory reopened;
  if (!reopened.Open(path)) return kOlderChanged;
  const std::vector<SnapshotInfo> infos = reopened.Snapshots(kKey);
  if (infos.size() != 3) return kOlderChanged;
  for (const SnapshotInfo& info : infos) {
    const std::optional<Snapshot> s = reopened.Load(info.id);
    if (!s || Phrases(s->rows) != Phrases(older)) return kOlderChanged;
  }
  return kKept;
}

TEST(SuggestHistory, AFailedSnapshotKeepsEveryOlderOne) {
  for (DiskFault fault : {DiskFault::FullFileSystem, DiskFault::SizeLimit}) {
    const char* name = fault == DiskFault::FullFileSystem ? "full file system" : "size limit";
    test::TempDataDir dir;
    std::string root = dir.path();
    root.pop_back();
    const int code = test::InChild([&] { return FailedSnapshotInChild(fault, root); });
    if (code == kNoFault && fault == DiskFault::FullFileSystem) {
      std::printf("no tmpfs can be mounted here; the size limit case stands in for it\n");
      continue;
    }
    EXPECT_EQ(code, kKept) << name;
  }
}

}  // namespace
}  // namespace ts::suggest
