#include "core/Settings.h"

#include "core/FileIo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>

namespace ts::core::settings {

TEST(Settings, EveryDefaultOnAnEmptyStore) {
  MemoryProfileStore store;
  struct Case {
    const IntSetting& setting;
    const char* key;
    int expected;
  };
  const Case cases[] = {
      {kFirstTime, "First Time", 1},          {kMinimize, "Minimize", 0},
      {kHistorySize, "History Size", 20},     {kClearCacheAtStart, "Clear Cache at Start", 0},
      {kSharedDDL, "Shared DDL", 0},          {kClearLinkPopDDL, "Clear Link Pop DDL", 1},
      {kGoToBackupURL, "GoTo Backup URL", 0}, {kUseLocal, "Use Local", 0},
      {kChartRange, "Chart Range", 1000},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.setting.section, "Settings") << c.key;
    EXPECT_STREQ(c.setting.key, c.key);
    EXPECT_EQ(Read(store, c.setting), c.expected) << c.key;
  }
}

TEST(Settings, HistorySizeCapsPerReader) {
  struct Case {
    int stored;
    int keyword;
    int linkPop;
  };
  for (Case c : {Case{20, 20, 20}, Case{5000, 1000, 100}, Case{1000, 1000, 100},
                 Case{100, 100, 100}, Case{101, 101, 100}, Case{1, 1, 1}, Case{-3, -3, 0}}) {
    MemoryProfileStore store;
    Write(store, kHistorySize, c.stored);
    EXPECT_EQ(KeywordHistorySize(store), c.keyword) << c.stored;
    EXPECT_EQ(LinkPopHistorySize(store), c.linkPop) << c.stored;
    EXPECT_EQ(Read(store, kHistorySize), c.stored) << "stored as written";
  }
}

TEST(Settings, HistoryListReadsUpToItsCountAndNoFurtherThanTheLongestList) {
  // Counts how many keys a load asks the store for.
  struct CountingStore : MemoryProfileStore {
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& def) override {
      ++reads;
      return MemoryProfileStore::GetProfileString(section, key, def);
    }
    int reads = 0;
  };
  struct Case {
    int count;
    std::vector<std::string> expected;
    int reads;
  };
  const Case cases[] = {
      {0, {}, 0},
      {-5, {}, 0},
      {3, {"a", "c"}, 3},  // the empty "2" is skipped
      {1, {"a"}, 1},       // keys above "Count" are left alone
      {kMaxHistoryEntries, {"a", "c", "last"}, kMaxHistoryEntries},
      {1000000, {"a", "c", "last"}, kMaxHistoryEntries},  // a damaged count
  };
  for (const Case& c : cases) {
    CountingStore store;
    store.WriteProfileString("Teoma", "1", "a");
    store.WriteProfileString("Teoma", "2", "");
    store.WriteProfileString("Teoma", "3", "c");
    store.WriteProfileString("Teoma", std::to_string(kMaxHistoryEntries), "last");
    store.WriteProfileString("Teoma", std::to_string(kMaxHistoryEntries + 1), "beyond");
    store.WriteProfileInt("Teoma", kCountKey, c.count);
    EXPECT_EQ(LoadHistoryList(store, "Teoma"), c.expected) << c.count;
    EXPECT_EQ(store.reads, c.reads) << c.count;
  }
}

TEST(Settings, IniStoreKeepsSectionsAndKeysAndReadsMissingAsDefault) {
  IniProfileStore store("Quillmere Technologies", "settings_test");
  EXPECT_EQ(Read(store, kClearLinkPopDDL), 1);
  Write(store, kHistorySize, 5000);
  store.WriteProfileString("Overture", "1", "blue widgets");
  store.Sync();
  IniProfileStore again("Quillmere Technologies", "settings_test");
  EXPECT_EQ(Read(again, kHistorySize), 5000);
  EXPECT_EQ(again.GetProfileString("Overture", "1", ""), "blue widgets");
  EXPECT_NE(again.FileName().find("Quillmere Technologies/settings_test.ini"), std::string::npos);
}

TEST(Settings, IniStoreLeavesTheFileAloneWhenAValueIsWrittenAgainUnchanged) {
  // Every start writes a few values back as they were; only a change saves the file again.
  IniProfileStore store("Quillmere Technologies", "settings_unchanged_test");
  const auto saved = [&store] {
    struct stat file {};
    return stat(store.FileName().c_str(), &file) == 0 ? file.st_ino : 0;
  };
  Write(store, kFirstTime, 0);
  store.WriteProfileString("Overture", "1", "blue widgets");
  store.Sync();
  const auto first = saved();
  ASSERT_NE(first, 0u);
  Write(store, kFirstTime, 0);
  store.WriteProfileString("Overture", "1", "blue widgets");
  store.Sync();
  EXPECT_EQ(saved(), first);
  Write(store, kFirstTime, 1);
  store.Sync();
  EXPECT_NE(saved(), first);
  IniProfileStore again("Quillmere Technologies", "settings_unchanged_test");
  EXPECT_EQ(Read(again, kFirstTime), 1);
  EXPECT_EQ(again.GetProfileString("Overture", "1", ""), "blue widgets");
}

TEST(Settings, AnEngineHostIsAHostNameWithAnOptionalPortOrThePlaceholder) {
  using Kind = EngineHost::Kind;
  const struct {
    const char* what;
    const char* given;  // nullptr: no key
    Kind kind;
    const char* host;
  } cases[] = {
      {"none given", nullptr, Kind::Placeholder, "search.lycos.example"},
      {"empty", "  ", Kind::Placeholder, "search.lycos.example"},
      {"a host", " search.lycos.com ", Kind::Set, "search.lycos.com"},
      {"with a port", "127.0.0.1:8080", Kind::Set, "127.0.0.1:8080"},
      {"one label", "mirror", Kind::Set, "mirror"},
      {"another reserved name", "lycos.EXAMPLE", Kind::Placeholder, "lycos.EXAMPLE"},
      {"with a scheme", "http://search.lycos.com", Kind::NotAHostName, "search.lycos.example"},
      {"with a path", "search.lycos.com/x", Kind::NotAHostName, "search.lycos.example"},
      {"with a user", "me@search.lycos.com", Kind::NotAHostName, "search.lycos.example"},
      {"a blank inside", "search lycos.com", Kind::NotAHostName, "search.lycos.example"},
      {"port zero", "mirror:0", Kind::NotAHostName, "search.lycos.example"},
      {"port too large", "mirror:65536", Kind::NotAHostName, "search.lycos.example"},
      {"empty port", "mirror:", Kind::NotAHostName, "search.lycos.example"},
      {"empty label", "search..lycos.com", Kind::NotAHostName, "search.lycos.example"},
  };
  for (const auto& c : cases) {
    MemoryProfileStore store;
    if (c.given) store.WriteProfileString(kEngineHostsSection, "Lycos", c.given);
    const EngineHost host = ReadEngineHost(store, "Lycos", "search.lycos.example");
    EXPECT_EQ(host.kind, c.kind) << c.what;
    EXPECT_EQ(host.host, c.host) << c.what;
  }
}

TEST(Settings, EngineHostsTypedIntoTheFileAsHelpShowsAreRead) {
  IniProfileStore store("Quillmere Technologies", "settings_hosts_test");
  const std::string path = store.FileName();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Both ways of writing a blank in a name: as Help shows it, and as a user may type it.
  for (const char* section : {"[Engine%20Hosts]", "[Engine Hosts]"}) {
    SCOPED_TRACE(section);
    ASSERT_TRUE(SaveWholeFile(path, std::string(section) +
                                        "\nLycos=search.example.org\nOverture%20UK=127.0.0.1:8080\n"
                                        "Overture Backup=secure.example.org\n"));
    IniProfileStore typed("Quillmere Technologies", "settings_hosts_test");
    EXPECT_EQ(ReadEngineHost(typed, "Lycos", "p").host, "search.example.org");
    EXPECT_EQ(ReadEngineHost(typed, "Overture UK", "p").host, "127.0.0.1:8080");
    EXPECT_EQ(ReadEngineHost(typed, "Overture Backup", "p").host, "secure.example.org");
  }
}

}  // namespace ts::core::settings
