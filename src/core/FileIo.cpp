#include "core/FileIo.h"

#include <QFile>
#include <QMutex>
#include <QSaveFile>
#include <map>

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

std::map<std::string, std::string>& FailedSaves() {
  static std::map<std::string, std::string> failed;
  return failed;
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
  NoteSave(path, reason);
  if (error) *error = reason;
  return saved;
}

bool RemoveFile(const std::string& path) { return QFile::remove(QString::fromStdString(path)); }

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

void NoteSave(const std::string& path, const std::string& reason) {
  QMutexLocker locker(&FailedSavesLock());
  if (reason.empty())
    FailedSaves().erase(path);
  else
    FailedSaves()[path] = reason;
}

std::string FailedSavesMessage() {
  QMutexLocker locker(&FailedSavesLock());
  if (FailedSaves().empty()) return {};
  std::string text = kFailedSavesIntro;
  for (const auto& [path, reason] : FailedSaves()) text += "\n" + path + "\n(" + reason + ")\n";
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
