#include "core/ProfileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "core/FileIo.h"
#include "core/Text.h"

namespace ts::core {

static QString Key(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + "/" + QString::fromStdString(key);
}

namespace {

constexpr const char* kNotFormatted = "The settings could not be put into the file's form.";

// The file's bytes for the values, formatted by QSettings in a scratch directory and read
// back: QSettings' own save would replace the file even when the disk is full (its buffered
// QSaveFile), so it never writes the real file.
bool FormatIni(const std::map<QString, QVariant>& values, std::string& bytes) {
  QTemporaryDir scratch;
  if (!scratch.isValid()) return false;
  const QString written = scratch.filePath("written.ini");
  {
    QSettings out(written, QSettings::IniFormat);
    for (const auto& [key, value] : values) out.setValue(key, value);
    out.sync();
    if (out.status() != QSettings::NoError) return false;
  }
  // The scratch copy may have met a full disk too: only one that reads back whole will do.
  // Read under another name, or QSettings would answer from what it meant to write.
  const QString path = scratch.filePath("read.ini");
  if (!QFile::rename(written, path)) return false;
  QSettings check(path, QSettings::IniFormat);
  const QStringList keys = check.allKeys();
  if (static_cast<std::size_t>(keys.size()) != values.size()) return false;
  for (const auto& [key, value] : values)
    if (check.value(key) != value) return false;
  return ReadWholeFile(path.toStdString(), bytes);
}

}  // namespace

IniProfileStore::IniProfileStore(const std::string& organisation, const std::string& application)
    : m_path(QSettings(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(organisation), QString::fromStdString(application))
                 .fileName()),
      m_saveSoon(std::make_unique<QTimer>()) {
  QSettings file(m_path, QSettings::IniFormat);
  for (const QString& key : file.allKeys()) m_values[key] = file.value(key);
  // As QSettings did, a change is saved from the event loop without waiting for the end.
  m_saveSoon->setSingleShot(true);
  m_saveSoon->setInterval(0);
  QObject::connect(m_saveSoon.get(), &QTimer::timeout, [this] { Sync(); });
}

IniProfileStore::~IniProfileStore() { Sync(); }

int IniProfileStore::GetProfileInt(const std::string& section, const std::string& key, int def) {
  auto it = m_values.find(Key(section, key));
  int value = 0;
  return it != m_values.end() && ParseInt(it->second.toString().toStdString(), value) ? value : def;
}

// A value written again unchanged leaves the file alone: the program sets a few every start,
// and writing the file would cost the start a save before the first paint.
void IniProfileStore::SetValue(const QString& key, const QString& value) {
  auto it = m_values.find(key);
  if (it != m_values.end() && it->second.toString() == value) return;
  m_values[key] = value;
  m_changed = true;
  m_saveSoon->start();
}

void IniProfileStore::WriteProfileInt(const std::string& section, const std::string& key,
                                      int value) {
  SetValue(Key(section, key), QString::number(value));
}

std::string IniProfileStore::GetProfileString(const std::string& section, const std::string& key,
                                              const std::string& def) {
  auto it = m_values.find(Key(section, key));
  return it != m_values.end() ? it->second.toString().toStdString() : def;
}

void IniProfileStore::WriteProfileString(const std::string& section, const std::string& key,
                                         const std::string& value) {
  SetValue(Key(section, key), QString::fromStdString(value));
}

std::string IniProfileStore::FileName() const { return m_path.toStdString(); }

bool IniProfileStore::Sync(std::string* error) {
  m_saveSoon->stop();
  if (!m_changed) return true;
  std::string bytes;
  std::string reason;
  if (!FormatIni(m_values, bytes)) {
    reason = kNotFormatted;
    NoteSave(FileName(), reason);
  } else {
    QDir().mkpath(QFileInfo(m_path).path());
    SaveWholeFile(FileName(), bytes, &reason);
  }
  if (error) *error = reason;
  m_changed = !reason.empty();
  return reason.empty();
}
int MemoryProfileStore::GetProfileInt(const std::string& section, const std::string& key, int def) {
  auto it = m_values.find({section, key});
  int value = 0;
  return it != m_values.end() && ParseInt(it->second, value) ? value : def;
}

void MemoryProfileStore::WriteProfileInt(const std::string& section, const std::string& key,
                                         int value) {
  m_values[{section, key}] = std::to_string(value);
  ++writes;
}

std::string MemoryProfileStore::GetProfileString(const std::string& section, const std::string& key,
                                                 const std::string& def) {
  auto it = m_values.find({section, key});
  return it != m_values.end() ? it->second : def;
}

void MemoryProfileStore::WriteProfileString(const std::string& section, const std::string& key,
                                            const std::string& value) {
  m_values[{section, key}] = value;
  ++writes;
}

bool MemoryProfileStore::Has(const std::string& section, const std::string& key) const {
  return m_values.count({section, key}) != 0;
}

}  // namespace ts::core
