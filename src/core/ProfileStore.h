#pragma once
// The per-user settings store: sections of integer and string values, every read with a
// default. The program uses it from the user-interface thread only.
#include <map>
#include <memory>
#include <string>

class QSettings;

namespace ts {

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
// <config>/<organisation>/<application>.ini, one group per section.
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
  void Sync();

private:
  std::unique_ptr<QSettings> settings_;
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
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

}  // namespace ts
