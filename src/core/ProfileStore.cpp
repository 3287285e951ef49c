#include "core/ProfileStore.h"

#include <QSettings>

#include "core/Text.h"

namespace ts {

static QString Key(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + "/" + QString::fromStdString(key);
}

IniProfileStore::IniProfileStore(const std::string& organisation, const std::string& application)
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QString::fromStdString(organisation),
                                            QString::fromStdString(application))) {}

IniProfileStore::~IniProfileStore() = default;

int IniProfileStore::GetProfileInt(const std::string& section, const std::string& key, int def) {
  QVariant v = settings_->value(Key(section, key));
  if (!v.isValid()) return def;
  int value = 0;
  return ParseInt(v.toString().toStdString(), value) ? value : def;
}

// A value written again unchanged leaves the file alone: the program sets a few every start,
// and writing the file would cost the start a save before the first paint.
static void SetValue(QSettings& settings, const QString& key, const QString& value) {
  const QVariant stored = settings.value(key);
  if (stored.isValid() && stored.toString() == value) return;
  settings.setValue(key, value);
}

void IniProfileStore::WriteProfileInt(const std::string& section, const std::string& key,
                                      int value) {
  SetValue(*settings_, Key(section, key), QString::number(value));
}

std::string IniProfileStore::GetProfileString(const std::string& section, const std::string& key,
                                              const std::string& def) {
  QVariant v = settings_->value(Key(section, key));
  return v.isValid() ? v.toString().toStdString() : def;
}

void IniProfileStore::WriteProfileString(const std::string& section, const std::string& key,
                                         const std::string& value) {
  SetValue(*settings_, Key(section, key), QString::fromStdString(value));
}

std::string IniProfileStore::FileName() const { return settings_->fileName().toStdString(); }

void IniProfileStore::Sync() { settings_->sync(); }

int MemoryProfileStore::GetProfileInt(const std::string& section, const std::string& key,
                                      int def) {
  auto it = values_.find({section, key});
  int value = 0;
  return it != values_.end() && ParseInt(it->second, value) ? value : def;
}

void MemoryProfileStore::WriteProfileInt(const std::string& section, const std::string& key,
                                         int value) {
  values_[{section, key}] = std::to_string(value);
  ++writes;
}

std::string MemoryProfileStore::GetProfileString(const std::string& section,
                                                 const std::string& key, const std::string& def) {
  auto it = values_.find({section, key});
  return it != values_.end() ? it->second : def;
}

void MemoryProfileStore::WriteProfileString(const std::string& section, const std::string& key,
                                            const std::string& value) {
  values_[{section, key}] = value;
  ++writes;
}

bool MemoryProfileStore::Has(const std::string& section, const std::string& key) const {
  return values_.count({section, key}) != 0;
}

}  // namespace ts
