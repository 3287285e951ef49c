#pragma once
// Snapshots of the Suggest searches that reached the services, so that a later search can
// say what changed. They live in one SQLite database in the data directory, through Qt SQL.
//
//   SearchHistory history;
//   std::string message;
//   history.Open(dataDir + SearchHistory::kFileName, &message);  // message: say it once
//   history.Add(Snapshot{key, takenMs, rows});
//   for (const SnapshotInfo& s : history.Snapshots(key)) ...      // newest first
//
// The schema (PRAGMA user_version holds its version, application_id marks the file ours):
//   searches(id, phrase_key, phrase, market, services, expansion)  one row per search
//   snapshots(id, search, taken, answered)   taken: ms since 1970, UTC; answered "1,0,1"
//   suggestions(snapshot, ord, phrase, grp, positions)  positions "1,0,3", in services' order
// Version 1 had no answered column; such a file is brought up to version 2 when opened, its
// snapshots then taking a service with no phrase in them as one that did not answer.
// Each snapshot is written in one transaction, so a crash or a full disk loses at most the
// snapshot being written. A file that is not such a database (not SQLite, another program's,
// a later version's, damaged) is set aside as "<name>-<date>-<time>.damaged"
// (core::SetAsideDamaged) and a new one is begun; the caller gets the sentence to show once.
//
// Used from the thread that opened it; only Write may run on another, while the history waits.
#include <QHash>
#include <QSqlError>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "suggest/MergedList.h"

namespace ts::suggest {

// Which search a snapshot is of. Phrases compare as the merged list's do (ignoring case and
// blanks); the rest exactly.
struct HistoryKey {
  std::string phrase;
  std::string market;                 // "en-US"
  std::vector<std::string> services;  // in column order
  std::string expansion;              // ExpansionName
};

// "" for the phrase alone, else "a-z 0-9" and the ticked sets' names: "a-z 0-9, Questions".
std::string ExpansionName(bool letters, const std::vector<std::string>& ticked);

struct Snapshot {
  HistoryKey key;
  std::int64_t takenMs = 0;
  std::vector<MergedRow> rows;  // positions as wide as key.services
  // Per service column, whether it answered (a failed one brings no phrases); empty: all did.
  std::vector<bool> answered = {};
  std::int64_t id = 0;  // given by the history
};

struct SnapshotInfo {
  std::int64_t id = 0;
  std::int64_t takenMs = 0;
  int phrases = 0;
};

class SearchHistory {
 public:
  static constexpr const char* kFileName = "SuggestHistory.sqlite";
  static constexpr int kVersion = 2;
  // "TsSH": the file is this program's.
  static constexpr int kApplicationId = 0x54735348;

  SearchHistory();
  ~SearchHistory();
  SearchHistory(const SearchHistory&) = delete;
  SearchHistory& operator=(const SearchHistory&) = delete;

  // Opens or begins the database at path. False when no history can be kept (message says
  // why); a file set aside is said in message too, and the history is then open and empty.
  bool Open(const std::string& path, std::string* message = nullptr);
  bool IsOpen() const { return m_open; }
  const std::string& Path() const { return m_path; }

  // Stores the snapshot in one transaction; its id, or 0 when it could not be stored (error
  // says why, and nothing of it is kept).
  std::int64_t Add(const Snapshot& snapshot, std::string* error = nullptr) {
    return Kept(Write(snapshot), error);
  }
  // Add in two halves, so that the writing can be done on a worker: Write stores the snapshot
  // in one transaction through a connection of its own thread, and nothing else may use the
  // history until it is done; Kept, back on the history's thread, gives what Add would.
  struct Written {
    std::int64_t id = 0;  // 0: not stored
    QSqlError error;
  };
  Written Write(const Snapshot& snapshot) const;
  std::int64_t Kept(const Written& written, std::string* error = nullptr);
  // The snapshots of a search, newest first.
  std::vector<SnapshotInfo> Snapshots(const HistoryKey& key);
  std::optional<Snapshot> Load(std::int64_t id);
  // For each phrase (by MergedList::KeyOf) of the snapshots of key taken after afterMs and
  // before beforeMs, the time of the newest one that had it.
  QHash<QString, std::int64_t> LastSeen(const HistoryKey& key, std::int64_t afterMs,
                                        std::int64_t beforeMs);

  bool Delete(const HistoryKey& key, std::string* error = nullptr);
  bool DeleteAll(std::string* error = nullptr);

 private:
  bool Connect(std::string* why);
  void Disconnect();
  enum class FileState { Ours, Fresh, Unusable, Unreadable };
  // What the open file is, and why it cannot be used (empty when it can).
  std::string Problem(FileState& state);
  bool CreateSchema(std::string* why);
  // Brings a file of an earlier version up to this one, in one transaction.
  bool Upgrade(std::string* why);
  // Renames the damaged file out of the way and begins a new one; message says so.
  bool SetAside(const std::string& why, std::string* message);
  // A statement failed while doing: message says so; a damaged file is set aside.
  void Failed(const QSqlError& error, const std::string& doing, std::string* message);

  QString m_connection;
  std::string m_path;
  bool m_open = false;
};

}  // namespace ts::suggest
