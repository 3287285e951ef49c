#include "core/FileIo.h"

#include <QFile>
#include <QMutex>
#include <QSaveFile>
#include <map>
#include <optional>
#include <utility>

namespace ts::core {

namespace {

constexpr const char* kFailedSavesIntro =
    "Termscout could not save these files; each still holds what it held before:\n";

constexpr const char* kUnknownSaveError = "The file could not be written.";

// Far more damaged copies of one file than a second can make; the bound only ends the search.
constexpr int kMaxSetAsideInOneSecond = 1000;

QMutex& FailedSavesLock() {
  static QMutex lock;
  return lock;
}

struct Failure {
  std::string reason;
  std::optional<std::string> bytes;  // what the save meant to write, when the save had them
  bool told = false;
};

std::map<std::string, Failure>& FailedSaves() {
  static std::map<std::string, Failure> failed;
  return failed;
}

std::function<void()>& FailureListener() {
  static std::function<void()> listener;
  return listener;
}

void Note(const std::string& path, const std::string& reason, const std::string* bytes) {
  std::function<void()> listener;
  {
    QMutexLocker locker(&FailedSavesLock());
    if (reason.empty()) {
      FailedSaves().erase(path);
      return;
    }
    const auto [it, fresh] = FailedSaves().try_emplace(path);
    it->second.reason = reason;
    if (bytes) it->second.bytes = *bytes;
    if (fresh) listener = FailureListener();
  }
  if (listener) listener();
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
  return true;
}

// Unbuffered: a buffered QSaveFile learns of a write that fails only when its buffer is
// flushed in commit(), and commit() then replaces the old file anyway (Qt 6.4).
bool SaveWholeFile(const std::string& path, const std::string& bytes, std::string* error) {
  QSaveFile file(QString::fromStdString(path));
  bool saved = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  // A write cut short says why only when the rest is tried.
  for (std::size_t done = 0; saved && done < bytes.size();) {
    const qint64 n = file.write(bytes.data() + done, static_cast<qint64>(bytes.size() - done));
    saved = n > 0;
    if (saved) done += static_cast<std::size_t>(n);
  }
  saved = saved && file.commit();
  std::string reason = saved ? std::string() : file.errorString().toStdString();
  if (!saved && reason.empty()) reason = kUnknownSaveError;
  if (!saved) file.cancelWriting();
  Note(path, reason, &bytes);
  if (error) *error = reason;
  return saved;
}

// A file removed on purpose has no save left to make good.
bool RemoveFile(const std::string& path) {
  if (!QFile::remove(QString::fromStdString(path))) return false;
  NoteSave(path, "");
  return true;
}

std::string SetAsideDamaged(const std::string& path, const QDateTime& now) {
  const QString stem = QString::fromStdString(path) + "-" + now.toString("yyyyMMdd-HHmmss");
  for (int n = 1; n <= kMaxSetAsideInOneSecond; ++n) {
    const QString aside = stem + (n > 1 ? "-" + QString::number(n) : QString()) + ".damaged";
    // QFile::rename never replaces an existing file.
    if (QFile::rename(QString::fromStdString(path), aside)) return aside.toStdString();
    if (!QFile::exists(aside)) return {};
  }
  return {};
}

void NoteSave(const std::string& path, const std::string& reason) { Note(path, reason, nullptr); }

void SetSaveFailureListener(std::function<void()> listener) {
  QMutexLocker locker(&FailedSavesLock());
  FailureListener() = std::move(listener);
}

std::vector<FailedSave> TakeUntoldSaveFailures() {
  QMutexLocker locker(&FailedSavesLock());
  std::vector<FailedSave> untold;
  for (auto& [path, failure] : FailedSaves()) {
    if (failure.told) continue;
    failure.told = true;
    untold.push_back({path, failure.reason});
  }
  return untold;
}

bool RetryFailedSaves() {
  std::vector<std::pair<std::string, std::string>> again;
  {
    QMutexLocker locker(&FailedSavesLock());
    for (const auto& [path, failure] : FailedSaves())
      if (failure.bytes) again.emplace_back(path, *failure.bytes);
  }
  for (const auto& [path, bytes] : again) SaveWholeFile(path, bytes);
  QMutexLocker locker(&FailedSavesLock());
  return FailedSaves().empty();
}

std::string FailedSavesMessage() {
  QMutexLocker locker(&FailedSavesLock());
  if (FailedSaves().empty()) return {};
  std::string text = kFailedSavesIntro;
  for (const auto& [path, failure] : FailedSaves())
    text += "\n" + path + "\n(" + failure.reason + ")\n";
  return text;
}

LoadBudget::LoadBudget(std::size_t fileBytes) : m_left(kFloor + kPerFileByte * fileBytes) {}

bool LoadBudget::Take(std::size_t stringBytes) {
  // What a kept string costs: its object in the list and its characters.
  const std::size_t cost = sizeof(std::string) + stringBytes;
  if (cost > m_left) return false;
  m_left -= cost;
  return true;
}

}  // namespace ts::core
