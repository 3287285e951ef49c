#include "suggest/SearchHistory.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>

#include "core/FileIo.h"

namespace ts::suggest {

namespace {

constexpr const char* kDriver = "QSQLITE";
// SQLite's result codes for a file that is damaged or no database.
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;

QString Q(const std::string& text) { return QString::fromStdString(text); }

std::string JoinServices(const std::vector<std::string>& services) {
  std::string text;
  for (const std::string& s : services) text += (text.empty() ? "" : ",") + s;
  return text;
}

std::string PositionsText(const std::vector<int>& positions) {
  std::string text;
  for (int p : positions) text += (text.empty() ? "" : ",") + std::to_string(p);
  return text;
}

std::string AnsweredText(const std::vector<bool>& answered, std::size_t services) {
  std::string text;
  for (std::size_t s = 0; s < services; ++s)
    text += std::string(s == 0 ? "" : ",") + (s < answered.size() && !answered[s] ? "0" : "1");
  return text;
}

std::vector<int> ParsePositions(const QString& text) {
  std::vector<int> positions;
  for (const QStringView part : QStringView(text).split(u',')) positions.push_back(part.toInt());
  return positions;
}

bool Damaged(const QSqlError& error) {
  const int code = error.nativeErrorCode().toInt();
  return code == kCorrupt || code == kNotADatabase;
}

std::string Why(const QSqlError& error) {
  const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
  return text.toStdString();
}

// Runs body in one transaction: all of it is kept, or (body false, or the commit failed)
// none. last gets the error that stopped it.
bool InTransaction(QSqlDatabase& db, const std::function<bool(QSqlQuery&)>& body, QSqlError& last) {
  if (!db.transaction()) {
    last = db.lastError();
    return false;
  }
  QSqlQuery query(db);
  if (!body(query)) {
    if (last.type() == QSqlError::NoError) last = query.lastError();
    db.rollback();
    return false;
  }
  if (!db.commit()) {
    last = db.lastError();
    db.rollback();
    return false;
  }
  return true;
}

// Runs sql once for each value bound in turn; false at the first failure.
bool ExecEach(QSqlQuery& query, const std::vector<const char*>& statements, const QVariant& value) {
  for (const char* sql : statements) {
    query.prepare(QString::fromLatin1(sql));
    if (value.isValid()) query.addBindValue(value);
    if (!query.exec()) return false;
  }
  return true;
}

// Adds a connection named name to the file at path, opened when it could be.
QSqlDatabase Connection(const QString& name, const std::string& path) {
  QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, name);
  db.setDatabaseName(Q(path));
  // Only one program uses the file; a lock that lasts is not worth freezing the window for.
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"));
  db.open();
  return db;
}

// The id of the search in searches; created when asked for and missing, else 0 then.
std::int64_t SearchId(const QSqlDatabase& db, const HistoryKey& key, bool create,
                      QSqlError* error = nullptr) {
  QSqlQuery query(db);
  const QString phraseKey = MergedList::KeyOf(key.phrase);
  const QString services = Q(JoinServices(key.services));
  // A new connection reads the file first here: a damaged one fails to prepare.
  auto failed = [&] {
    if (error) *error = query.lastError();
    return 0;
  };
  if (!query.prepare(
          QStringLiteral("SELECT id FROM searches WHERE phrase_key = ? AND market = ? AND "
                         "services = ? AND expansion = ?")))
    return failed();
  query.addBindValue(phraseKey);
  query.addBindValue(Q(key.market));
  query.addBindValue(services);
  query.addBindValue(Q(key.expansion));
  if (query.exec() && query.next()) return query.value(0).toLongLong();
  if (!create) return 0;
  if (!query.prepare(QStringLiteral("INSERT INTO searches (phrase_key, phrase, market, services, "
                                    "expansion) VALUES (?, ?, ?, ?, ?)")))
    return failed();
  query.addBindValue(phraseKey);
  query.addBindValue(Q(key.phrase));
  query.addBindValue(Q(key.market));
  query.addBindValue(services);
  query.addBindValue(Q(key.expansion));
  if (query.exec()) return query.lastInsertId().toLongLong();
  return failed();
}

}  // namespace

std::string ExpansionName(bool letters, const std::vector<std::string>& ticked) {
  std::string name = letters ? "a-z 0-9" : "";
  for (const std::string& set : ticked) name += (name.empty() ? "" : ", ") + set;
  return name;
}

SearchHistory::SearchHistory() {
  static std::atomic<int> next{0};
  m_connection = QStringLiteral("termscout-history-%1").arg(++next);
}

SearchHistory::~SearchHistory() { Disconnect(); }

void SearchHistory::Disconnect() {
  if (QSqlDatabase::contains(m_connection)) {
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
  }
  m_open = false;
}

bool SearchHistory::Connect(std::string* why) {
  QSqlDatabase db = Connection(m_connection, m_path);
  if (!db.isOpen()) {
    if (why) *why = Why(db.lastError());
    return false;
  }
  return true;
}

std::string SearchHistory::Problem(FileState& state) {
  QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  QSqlQuery query(db);
  auto value = [&](const char* sql, qlonglong& out) {
    if (!query.exec(QString::fromLatin1(sql)) || !query.next()) return false;
    out = query.value(0).toLongLong();
    return true;
  };
  // A file that cannot be read for another reason (locked, unreadable) is left alone.
  auto failed = [&] {
    state = Damaged(query.lastError()) ? FileState::Unusable : FileState::Unreadable;
    return Why(query.lastError());
  };
  qlonglong id = 0, version = 0, tables = 0;
  if (!value("PRAGMA application_id", id) || !value("PRAGMA user_version", version) ||
      !value("SELECT count(*) FROM sqlite_master", tables))
    return failed();
  state = id == 0 && version == 0 && tables == 0 ? FileState::Fresh : FileState::Unusable;
  if (state == FileState::Fresh) return {};
  if (id != kApplicationId) return "it is not this program's";
  if (version > kVersion) return "a later version of the program wrote it";
  qlonglong ours = 0;
  if (!value("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
             "('searches', 'snapshots', 'suggestions')",
             ours))
    return failed();
  if (ours != 3) return "its tables are missing";
  state = FileState::Ours;
  return {};
}

bool SearchHistory::Upgrade(std::string* why) {
  QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  QSqlQuery query(db);
  if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
    if (why) *why = Why(query.lastError());
    return false;
  }
  const int version = query.value(0).toInt();
  query.finish();
  if (version >= kVersion) return true;
  QSqlError last;
  const bool upgraded = InTransaction(
      db,
      [&](QSqlQuery& q) {
        // Left NULL in the snapshots already kept: who answered them is not known.
        return q.exec(QStringLiteral("ALTER TABLE snapshots ADD COLUMN answered TEXT")) &&
               q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kVersion));
      },
      last);
  if (!upgraded && why) *why = Why(last);
  return upgraded;
}

bool SearchHistory::CreateSchema(std::string* why) {
  QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  const std::vector<const char*> statements{
      "CREATE TABLE searches (id INTEGER PRIMARY KEY, phrase_key TEXT NOT NULL, phrase TEXT NOT "
      "NULL, market TEXT NOT NULL, services TEXT NOT NULL, expansion TEXT NOT NULL, "
      "UNIQUE (phrase_key, market, services, expansion))",
      "CREATE TABLE snapshots (id INTEGER PRIMARY KEY, search INTEGER NOT NULL, taken INTEGER "
      "NOT NULL, answered TEXT)",
      "CREATE INDEX snapshots_of_search ON snapshots (search, taken)",
      // Clustered by snapshot, so one snapshot's rows are read as one run.
      "CREATE TABLE suggestions (snapshot INTEGER NOT NULL, ord INTEGER NOT NULL, phrase TEXT "
      "NOT NULL, grp TEXT NOT NULL, positions TEXT NOT NULL, PRIMARY KEY (snapshot, ord)) "
      "WITHOUT ROWID",
  };
  QSqlError last;
  const bool made = InTransaction(
      db,
      [&](QSqlQuery& query) {
        return ExecEach(query, statements, QVariant()) &&
               query.exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId)) &&
               query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kVersion));
      },
      last);
  if (!made && why) *why = Why(last);
  return made;
}

bool SearchHistory::Open(const std::string& path, std::string* message) {
  Disconnect();
  m_path = path;
  if (!QSqlDatabase::isDriverAvailable(kDriver)) {
    if (message)
      *message = "The search history cannot be kept: Qt's SQLite driver is not installed.";
    return false;
  }
  std::string why;
  if (!Connect(&why)) {
    if (message) *message = "The search history " + path + " cannot be opened: " + why + ".";
    return false;
  }
  FileState state = FileState::Unreadable;
  why = Problem(state);
  if (state == FileState::Unreadable) {
    if (message) *message = "The search history " + path + " cannot be read: " + why + ".";
    Disconnect();
    return false;
  }
  if (state == FileState::Unusable) return SetAside(why, message);
  if (state == FileState::Fresh && !CreateSchema(&why)) {
    if (message) *message = "The search history " + path + " cannot be begun: " + why + ".";
    Disconnect();
    return false;
  }
  // The older file stays as it is when it cannot be brought up to date.
  if (state == FileState::Ours && !Upgrade(&why)) {
    if (message)
      *message = "The search history " + path + " cannot be brought up to date: " + why + ".";
    Disconnect();
    return false;
  }
  m_open = true;
  return true;
}

bool SearchHistory::SetAside(const std::string& why, std::string* message) {
  Disconnect();
  // A journal left beside the file belongs to it, not to the new database.
  const QString journal = Q(m_path + "-journal");
  const std::string aside = core::SetAsideDamaged(m_path);
  if (aside.empty()) {
    if (message)
      *message = "The search history " + m_path + " cannot be read (" + why +
                 ") nor set aside; no history is kept.";
    return false;
  }
  if (QFile::exists(journal)) QFile::rename(journal, Q(aside + "-journal"));
  if (message)
    *message = "The search history " + m_path + " could not be read (" + why +
               "); it was renamed to " + aside + " and a new history begun.";
  std::string failure;
  if (!Connect(&failure) || !CreateSchema(&failure)) {
    if (message) *message += " The new one cannot be begun: " + failure + ".";
    Disconnect();
    return false;
  }
  m_open = true;
  return true;
}

void SearchHistory::Failed(const QSqlError& error, const std::string& doing, std::string* message) {
  std::string text = doing + ": " + Why(error) + ".";
  if (Damaged(error)) {
    std::string aside;
    SetAside(Why(error), &aside);
    text += " " + aside;
  }
  if (message) *message = text;
}

SearchHistory::Written SearchHistory::Write(const Snapshot& snapshot) const {
  Written written;
  if (!m_open) return written;
  // Qt's connections belong to the thread that made them: this one is made, used and removed
  // here.
  static std::atomic<int> next{0};
  const QString name = QStringLiteral("%1-write-%2").arg(m_connection).arg(++next);
  {
    QSqlDatabase db = Connection(name, m_path);
    if (!db.isOpen()) {
      written.error = db.lastError();
    } else {
      std::int64_t id = 0;
      const bool stored = InTransaction(
          db,
          [&](QSqlQuery& query) {
            const std::int64_t search = SearchId(db, snapshot.key, true, &written.error);
            if (search == 0) return false;
            if (!query.prepare(QStringLiteral(
                    "INSERT INTO snapshots (search, taken, answered) VALUES (?, ?, ?)")))
              return false;
            query.addBindValue(qlonglong(search));
            query.addBindValue(qlonglong(snapshot.takenMs));
            query.addBindValue(Q(AnsweredText(snapshot.answered, snapshot.key.services.size())));
            if (!query.exec()) return false;
            id = query.lastInsertId().toLongLong();
            if (!query.prepare(
                    QStringLiteral("INSERT INTO suggestions (snapshot, ord, phrase, grp, "
                                   "positions) VALUES (?, ?, ?, ?, ?)")))
              return false;
            for (std::size_t i = 0; i < snapshot.rows.size(); ++i) {
              const MergedRow& row = snapshot.rows[i];
              query.bindValue(0, qlonglong(id));
              query.bindValue(1, qlonglong(i));
              query.bindValue(2, Q(row.phrase));
              query.bindValue(3, Q(row.group));
              query.bindValue(4, Q(PositionsText(row.positions)));
              if (!query.exec()) return false;
            }
            return true;
          },
          written.error);
      if (stored) written.id = id;
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return written;
}

std::int64_t SearchHistory::Kept(const Written& written, std::string* error) {
  if (!m_open) {
    if (error) *error = "No search history is open.";
    return 0;
  }
  if (written.id != 0) return written.id;
  Failed(written.error, "The search could not be kept in the history", error);
  return 0;
}

std::vector<SnapshotInfo> SearchHistory::Snapshots(const HistoryKey& key) {
  std::vector<SnapshotInfo> infos;
  if (!m_open) return infos;
  const std::int64_t search = SearchId(QSqlDatabase::database(m_connection, false), key, false);
  if (search == 0) return infos;
  QSqlQuery query(QSqlDatabase::database(m_connection, false));
  query.prepare(QStringLiteral(
      "SELECT s.id, s.taken, (SELECT count(*) FROM suggestions WHERE snapshot = s.id) "
      "FROM snapshots s WHERE s.search = ? ORDER BY s.taken DESC, s.id DESC"));
  query.addBindValue(qlonglong(search));
  if (!query.exec()) return infos;
  while (query.next())
    infos.push_back(SnapshotInfo{query.value(0).toLongLong(), query.value(1).toLongLong(),
                                 query.value(2).toInt()});
  return infos;
}

std::optional<Snapshot> SearchHistory::Load(std::int64_t id) {
  if (!m_open) return std::nullopt;
  QSqlQuery query(QSqlDatabase::database(m_connection, false));
  query.prepare(
      QStringLiteral("SELECT s.taken, h.phrase, h.market, h.services, h.expansion, s.answered "
                     "FROM snapshots s JOIN searches h ON h.id = s.search WHERE s.id = ?"));
  query.addBindValue(qlonglong(id));
  if (!query.exec() || !query.next()) return std::nullopt;
  Snapshot snapshot;
  snapshot.id = id;
  snapshot.takenMs = query.value(0).toLongLong();
  snapshot.key.phrase = query.value(1).toString().toStdString();
  snapshot.key.market = query.value(2).toString().toStdString();
  for (const QString& s : query.value(3).toString().split(u',', Qt::SkipEmptyParts))
    snapshot.key.services.push_back(s.toStdString());
  snapshot.key.expansion = query.value(4).toString().toStdString();
  const QVariant answered = query.value(5);
  query.prepare(QStringLiteral(
      "SELECT phrase, grp, positions FROM suggestions WHERE snapshot = ? ORDER BY ord"));
  query.addBindValue(qlonglong(id));
  if (!query.exec()) return std::nullopt;
  std::vector<MergedRow> rows;
  while (query.next()) {
    MergedRow row;
    row.phrase = query.value(0).toString().toStdString();
    row.group = query.value(1).toString().toStdString();
    row.positions = ParsePositions(query.value(2).toString());
    rows.push_back(std::move(row));
  }
  // Through the merged list, so a row of the wrong width or a repeated phrase is left out.
  MergedList list(static_cast<int>(snapshot.key.services.size()));
  list.Assign(std::move(rows));
  snapshot.rows = list.Rows();
  const std::size_t width = snapshot.key.services.size();
  if (answered.isNull()) {
    // Kept before who answered was noted: a service that failed then left no phrase.
    std::vector<bool> seen(width, false);
    for (const MergedRow& row : snapshot.rows)
      for (std::size_t s = 0; s < width; ++s)
        if (row.positions[s] > 0) seen[s] = true;
    snapshot.answered = std::move(seen);
  } else {
    const QStringList flags = answered.toString().split(u',');
    snapshot.answered.assign(width, true);
    for (std::size_t s = 0; s < width; ++s)
      snapshot.answered[s] = static_cast<qsizetype>(s) >= flags.size() ||
                             flags[static_cast<qsizetype>(s)] != QLatin1String("0");
  }
  return snapshot;
}

QHash<QString, std::int64_t> SearchHistory::LastSeen(const HistoryKey& key, std::int64_t afterMs,
                                                     std::int64_t beforeMs) {
  QHash<QString, std::int64_t> seen;
  if (!m_open) return seen;
  const std::int64_t search = SearchId(QSqlDatabase::database(m_connection, false), key, false);
  if (search == 0) return seen;
  QSqlQuery query(QSqlDatabase::database(m_connection, false));
  query.prepare(QStringLiteral(
      "SELECT g.phrase, s.taken FROM snapshots s JOIN suggestions g ON g.snapshot = s.id "
      "WHERE s.search = ? AND s.taken > ? AND s.taken < ?"));
  query.addBindValue(qlonglong(search));
  query.addBindValue(qlonglong(afterMs));
  query.addBindValue(qlonglong(beforeMs));
  if (!query.exec()) return seen;
  while (query.next()) {
    const QString phrase = MergedList::KeyOf(query.value(0).toString().toStdString());
    const std::int64_t taken = query.value(1).toLongLong();
    auto it = seen.find(phrase);
    if (it == seen.end())
      seen.insert(phrase, taken);
    else if (*it < taken)
      *it = taken;
  }
  return seen;
}

bool SearchHistory::Delete(const HistoryKey& key, std::string* error) {
  if (!m_open) return false;
  const std::int64_t search = SearchId(QSqlDatabase::database(m_connection, false), key, false);
  if (search == 0) return true;
  QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  QSqlError last;
  const bool deleted = InTransaction(
      db,
      [&](QSqlQuery& query) {
        return ExecEach(
            query,
            {"DELETE FROM suggestions WHERE snapshot IN "
             "(SELECT id FROM snapshots WHERE search = ?)",
             "DELETE FROM snapshots WHERE search = ?", "DELETE FROM searches WHERE id = ?"},
            qlonglong(search));
      },
      last);
  if (!deleted) Failed(last, "The history of the search could not be deleted", error);
  return deleted;
}

bool SearchHistory::DeleteAll(std::string* error) {
  if (!m_open) return false;
  QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  QSqlError last;
  const bool deleted = InTransaction(
      db,
      [&](QSqlQuery& query) {
        return ExecEach(
            query, {"DELETE FROM suggestions", "DELETE FROM snapshots", "DELETE FROM searches"},
            QVariant());
      },
      last);
  if (!deleted) {
    Failed(last, "The search history could not be deleted", error);
    return false;
  }
  // The freed pages go back to the file system.
  QSqlQuery(db).exec(QStringLiteral("VACUUM"));
  return true;
}

}  // namespace ts::suggest
