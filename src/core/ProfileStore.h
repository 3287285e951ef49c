#pragma once
// The per-user settings store: sections of integer and string values, every read with a
// default. The program uses it from the user-interface thread only.
#include <map>
#include <memory>
#include <string>

#include <QString>
#include <QVariant>

class QTimer;

namespace ts::core {

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  virtual int GetProfileInt(const std::string& section, const std::string& key, int def) = 0;
  virtual void WriteProfileInt(const std::string& section, const std::string& key, int value) = 0;
  virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                       const std::string& def) = 0;
  virtual void WriteProfileString(const std::string& section, const std::string& key,
                                  const std::string& value) = 0;
};

// INI file in the user's configuration directory (XDG_CONFIG_HOME moves it):
// <config>/<organisation>/<application>.ini, one group per section. QSettings reads and
// formats the file; the values live here, and the file is written only through
// SaveWholeFile, soon after a change and by Sync.
class IniProfileStore : public ProfileStore {
 public:
  IniProfileStore(const std::string& organisation, const std::string& application);
  ~IniProfileStore() override;
  int GetProfileInt(const std::string& section, const std::string& key, int def) override;
  void WriteProfileInt(const std::string& section, const std::string& key, int value) override;
  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& def) override;
  void WriteProfileString(const std::string& section, const std::string& key,
                          const std::string& value) override;
  std::string FileName() const;
  // Writes the file when a value changed since the last save. False, with error set, when it
  // could not be written; the file then holds what it held, and the next Sync tries again.
  bool Sync(std::string* error = nullptr);

 private:
  void SetValue(const QString& key, const QString& value);

  QString m_path;
  std::map<QString, QVariant> m_values;
  bool m_changed = false;
  std::unique_ptr<QTimer> m_saveSoon;
};

// In memory, for tests.
class MemoryProfileStore : public ProfileStore {
 public:
  int GetProfileInt(const std::string& section, const std::string& key, int def) override;
  void WriteProfileInt(const std::string& section, const std::string& key, int value) override;
  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& def) override;
  void WriteProfileString(const std::string& section, const std::string& key,
                          const std::string& value) override;
  bool Has(const std::string& section, const std::string& key) const;
  int writes = 0;

 private:
  std::map<std::pair<std::string, std::string>, std::string> m_values;
};

}  // namespace ts::core
