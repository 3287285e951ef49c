// Damaged data files load as far as they can and never crash; failed saves keep the old file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <random>

#include "core/Archive.h"
#include "core/FileIo.h"
#include "core/ProfileStore.h"
#include "keywords/KeywordCache.h"
#include "linkpop/LinkCache.h"
#include "pad/PadRules.h"
#include "sitepop/SiteList.h"
#include "support/FullDisk.h"
#include "support/TestUtil.h"

namespace ts {
namespace {

using test::FillFileSystem;
using test::InChild;
using test::MountSmallFileSystem;
using test::WriteText;
using Strings = std::vector<std::string>;

// One data file kind: how to make a good file, load one, and save one.
struct DataFile {
  const char* name;
  std::function<std::string()> goodBytes;
  // Loads path; true when it reported damage (the page then shows the archive error once).
  std::function<bool(const std::string& path)> load;
  // Saves a different content of about `bytes` bytes over path; true when it says it
  // succeeded, else error says why.
  std::function<bool(const std::string& path, std::size_t bytes, std::string& error)> saveOther;
};

keywords::KeywordCache SampleKeywordCache(int entries, std::size_t phraseSize) {
  keywords::KeywordCache cache;
  cache.Initialise(100);
  for (int i = 0; i < entries; ++i)
    cache.StoreInCache("kw" + std::to_string(i), {std::string(phraseSize, 'p'), "lens"},
                       {"1,234", "-"});
  return cache;
}

linkpop::LinkCache SampleLinkCache(int entries, std::size_t siteSize) {
  linkpop::LinkCache cache;
  cache.Initialise(100);
  for (int i = 0; i < entries; ++i)
    cache.StoreInCache(std::string(siteSize, 's') + std::to_string(i), {"AltaVista", "Google"},
                       {"12,345", "7"});
  return cache;
}

sitepop::SiteRows SampleRows(int rows, std::size_t siteSize) {
  sitepop::SiteRows list;
  for (int i = 0; i < rows; ++i)
    list.push_back({std::string(siteSize, 'w') + std::to_string(i) + ".example", "1234", "56"});
  return list;
}

std::vector<DataFile> DataFiles() {
  return {
      {"keyword_cache", [] { return SampleKeywordCache(3, 5).Serialize(); },
       [](const std::string& path) {
         keywords::KeywordCache cache;
         cache.Initialise(100);
         return cache.LoadCache(path) == keywords::KeywordCache::LoadResult::Damaged;
       },
       [](const std::string& path, std::size_t bytes, std::string& error) {
         return SampleKeywordCache(1 + static_cast<int>(bytes / 4000), bytes < 4000 ? 4 : 4000)
             .SaveCache(path, &error);
       }},
      {"link_cache", [] { return SampleLinkCache(3, 5).Bytes(); },
       [](const std::string& path) {
         linkpop::LinkCache cache;
         cache.Initialise(100);
         std::string message;
         return cache.LoadCache(path, &message) == linkpop::LinkCache::LoadResult::Damaged;
       },
       [](const std::string& path, std::size_t bytes, std::string& error) {
         return SampleLinkCache(1 + static_cast<int>(bytes / 4000), bytes < 4000 ? 4 : 4000)
             .SaveCache(path, &error);
       }},
      {"site_list", [] { return sitepop::SerializeSiteList(SampleRows(3, 5)); },
       [](const std::string& path) { return sitepop::LoadSiteList(path).damaged; },
       [](const std::string& path, std::size_t bytes, std::string& error) {
         return sitepop::SaveSiteList(path, SampleRows(1 + static_cast<int>(bytes / 1000), 4),
                                      &error);
       }},
      {"pad",
       [] {
         return pad::FormatPadFile({"camera", "lens", "tripod"});
       },
       [](const std::string& path) {
         pad::LoadPadFile(path);
         return false;  // any bytes are a pad
       },
       [](const std::string& path, std::size_t bytes, std::string& error) {
         return pad::SavePadFile(
             path, Strings(1 + bytes / 1000, std::string(bytes < 1000 ? 4 : 1000, 'q')), &error);
       }},
  };
}

std::string NameOf(const ::testing::TestParamInfo<DataFile>& info) { return info.param.name; }

class DamagedFile : public ::testing::TestWithParam<DataFile> {
 protected:
  test::TempDataDir dir;
  std::string path = dir.file("data");
};

// Every prefix of a good file and many files with flipped bytes: a load never crashes, a
// damaged file is reported once and deleted, and the next load of the same place is clean.
TEST_P(DamagedFile, TruncatedAtEveryOffsetOrFlippedLoadsSafely) {
  const DataFile& file = GetParam();
  const std::string good = file.goodBytes();
  ASSERT_GT(good.size(), 10u);
  std::vector<std::string> variants;
  for (std::size_t n = 0; n < good.size(); ++n) variants.push_back(good.substr(0, n));
  std::mt19937 random(20240601);
  for (int i = 0; i < 300; ++i) {
    std::string flipped = good;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < flips; ++k)
      flipped[random() % flipped.size()] ^= static_cast<char>(1 + random() % 255);
    variants.push_back(flipped);
  }
  for (std::size_t i = 0; i < variants.size(); ++i) {
    ASSERT_TRUE(core::SaveWholeFile(path, variants[i]));
    const bool damaged = file.load(path);
    std::string left;
    if (damaged) {
      EXPECT_FALSE(core::ReadWholeFile(path, left)) << "variant " << i << ": damaged file kept";
      EXPECT_FALSE(file.load(path)) << "variant " << i << ": reported twice";
    }
  }
  // And the good file still loads after all that.
  ASSERT_TRUE(core::SaveWholeFile(path, good));
  EXPECT_FALSE(file.load(path));
}

// Saves that fail: a read-only directory (the file itself writable, so only a save that
// writes the file in place would get through), a read-only file in a writable directory, the
// file size limit, and a full file system (a small tmpfs of the test's own). Each fault is made in
// a child process, which may drop root, lower its limits or mount without touching the test
// process; the child checks what it can see and answers with its exit status.
enum class SaveFault { ReadOnlyDirectory, ReadOnlyFile, SizeLimit, FullFileSystem };

struct FaultCase {
  SaveFault fault;
  std::size_t room;   // what the size limit or the free space still lets a file take
  std::size_t bytes;  // the size of the new content
  const char* name;
};

// Both sides of Qt's 16 KB write buffer, with no room and with room for part of the file.
const FaultCase kFaultCases[] = {
    {SaveFault::ReadOnlyDirectory, 0, 20, "read-only directory, small"},
    {SaveFault::ReadOnlyDirectory, 0, 400000, "read-only directory, large"},
    {SaveFault::ReadOnlyFile, 0, 20, "read-only file, small"},
    {SaveFault::SizeLimit, 0, 20, "size limit 0, small"},
    {SaveFault::SizeLimit, 4096, 400000, "size limit 4 KB, large"},
    {SaveFault::FullFileSystem, 0, 20, "full file system, small"},
    {SaveFault::FullFileSystem, 0, 400000, "full file system, large"},
    {SaveFault::FullFileSystem, 8192, 400000, "8 KB free, large"},
};

enum ChildAnswer {
  kSaveFailedFileKept = 0,
  kSaveClaimedSuccess,
  kFileChanged,
  kNoReason,
  kNotReported,
  kNoFault = 77
};

// Makes the fault for the files in dir; false when it cannot be made here.
bool MakeFault(const FaultCase& c, const std::string& dir, const std::string& path) {
  switch (c.fault) {
    case SaveFault::ReadOnlyDirectory:
    case SaveFault::ReadOnlyFile: {
      const bool directory = c.fault == SaveFault::ReadOnlyDirectory;
      // Whoever the save runs as can write the one and not the other.
      chmod(path.c_str(), directory ? 0666 : 0444);
      chmod(dir.c_str(), directory ? 0555 : 0777);
      // Root writes anywhere; an unprivileged user does not.
      return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
    }
    case SaveFault::SizeLimit: {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{c.room, c.room};
      return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    case SaveFault::FullFileSystem: return FillFileSystem(dir, c.room);
  }
  return false;
}

// In the child: puts good in place, makes the fault, saves, and checks the outcome.
int FailedSaveInChild(const FaultCase& c, const std::string& dir,
                      const std::function<bool(const std::string&)>& putGood,
                      const std::function<bool(std::string& error)>& saveOther,
                      const std::function<bool()>& goodIsThere, const std::string& path) {
  if (c.fault == SaveFault::FullFileSystem && !MountSmallFileSystem(dir)) return kNoFault;
  if (!putGood(path) || !MakeFault(c, dir, path)) return kNoFault;
  std::string error;
  if (saveOther(error)) return kSaveClaimedSuccess;
  if (!goodIsThere()) return kFileChanged;
  if (error.empty()) return kNoReason;
  const std::string told = core::FailedSavesMessage();
  if (told.find(path) == std::string::npos || told.find(error) == std::string::npos)
    return kNotReported;
  return kSaveFailedFileKept;
}

std::string Answer(int code) {
  switch (code) {
    case kSaveFailedFileKept: return "save failed, previous file kept";
    case kSaveClaimedSuccess: return "save claimed success";
    case kFileChanged: return "previous file changed";
    case kNoReason: return "no reason given";
    case kNotReported: return "not in the message at the end";
    case kNoFault: return "fault could not be made here";
    default: return "child ended with " + std::to_string(code);
  }
}

void ExpectFailedSave(const FaultCase& c, int code) {
  if (code == kNoFault && c.fault == SaveFault::FullFileSystem) {
    std::printf("no tmpfs here for \"%s\"; the size limit cases stand in for it\n", c.name);
    return;
  }
  EXPECT_EQ(Answer(code), Answer(kSaveFailedFileKept)) << c.name;
}

TEST_P(DamagedFile, FailedSaveKeepsThePreviousFileAndSaysWhy) {
  const DataFile& file = GetParam();
  const std::string good = file.goodBytes();
  for (const FaultCase& c : kFaultCases) {
    test::TempDataDir fresh;
    const std::string dir = fresh.path();
    const std::string at = dir + "data";
    const int code = InChild([&] {
      return FailedSaveInChild(
          c, dir, [&](const std::string& p) { return core::SaveWholeFile(p, good); },
          [&](std::string& error) { return file.saveOther(at, c.bytes, error); },
          [&] {
            std::string now;
            return core::ReadWholeFile(at, now) && now == good && !file.load(at);
          },
          at);
    });
    chmod(dir.c_str(), 0755);
    ExpectFailedSave(c, code);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFile, ::testing::ValuesIn(DataFiles()), NameOf);

// A small file of empty strings would stand for many times its size in memory; every loader
// stops at a budget in proportion to the file's size and calls more damage, while the
// largest honest files still load. Each load runs in a child, which reports how much its
// peak memory grew.
struct SizeCase {
  const char* name;
  std::function<std::string()> bytes;
  std::function<bool(const std::string& path)> loadsWhole;  // false: reported damaged
  bool damaged;
};

std::string CacheOfEmptyPairs(int entries, int pairs) {
  core::ArchiveWriter out;
  out.WriteU16(static_cast<std::uint16_t>(entries));
  for (int i = 0; i < entries; ++i) {
    out.WriteU16(static_cast<std::uint16_t>(pairs));
    out.WriteString("k" + std::to_string(i));
    for (int k = 0; k < 2 * pairs; ++k) out.WriteString("");
  }
  return out.Take();
}

long PeakKilobytes() {
  std::string status;
  if (!core::ReadWholeFile("/proc/self/status", status)) return 0;
  const std::size_t at = status.find("VmHWM:");
  return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
}

TEST(LoadSize, CraftedFilesAreDamageAndHonestLargeOnesLoad) {
  const auto keywordLoad = [](const std::string& path) {
    keywords::KeywordCache cache;
    cache.Initialise(100);
    return cache.LoadCache(path) == keywords::KeywordCache::LoadResult::Loaded;
  };
  const auto linkLoad = [](const std::string& path) {
    linkpop::LinkCache cache;
    cache.Initialise(100);
    std::string message;
    const bool loaded = cache.LoadCache(path, &message) == linkpop::LinkCache::LoadResult::Loaded;
    return loaded || message != core::kArchiveTooLargeMessage;
  };
  const auto siteLoad = [](const std::string& path) {
    const sitepop::SiteListLoad load = sitepop::LoadSiteList(path);
    return !load.damaged || load.error != core::kArchiveTooLargeMessage;
  };
  const auto padLoad = [](const std::string& path) {
    std::string error;
    pad::LoadPadFile(path, &error);
    return error.empty();
  };
  const std::vector<SizeCase> cases = {
      {"keyword cache, 100 x 65,535 empty pairs", [] { return CacheOfEmptyPairs(100, 65535); },
       keywordLoad, true},
      {"link cache, 100 x 65,535 empty pairs", [] { return CacheOfEmptyPairs(100, 65535); },
       linkLoad, true},
      {"site list, 65,535 rows of empty strings",
       [] {
         core::ArchiveWriter out;
         out.WriteU16(65535);
         for (int i = 0; i < 3 * 65535; ++i) out.WriteString("");
         return out.Take();
       },
       siteLoad, true},
      {"pad, 4 M one-letter entries",
       [] {
         std::string text;
         for (int i = 0; i < 4 << 20; ++i) text += "a\n";
         return text;
       },
       padLoad, true},
      {"keyword cache, 100 x 2,000 phrases",
       [] {
         keywords::KeywordCache cache = SampleKeywordCache(0, 0);
         for (int i = 0; i < 100; ++i) {
           Strings words, counts;
           for (int k = 0; k < 2000; ++k) {
             words.push_back("phrase " + std::to_string(k));
             counts.push_back(k % 2 ? "" : "1,234");
           }
           cache.StoreInCache("kw" + std::to_string(i), words, counts);
         }
         return cache.Serialize();
       },
       keywordLoad, false},
      {"site list, 65,535 short sites",
       [] {
         sitepop::SiteRows rows(65535, {"a.io", "-", "-"});
         return sitepop::SerializeSiteList(rows);
       },
       siteLoad, false},
      {"pad, 100,000 keywords",
       [] { return pad::FormatPadFile(Strings(100000, "digital camera")); }, padLoad, false},
  };
  test::TempDataDir dir;
  for (const SizeCase& c : cases) {
    const std::string path = dir.file("file");
    const std::string bytes = c.bytes();
    ASSERT_TRUE(core::SaveWholeFile(path, bytes));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const int code = InChild([&] {
      malloc_trim(0);  // what the test freed must not serve the load unseen
      WriteText("/proc/self/clear_refs", "5");  // the peak starts again from here
      const long before = PeakKilobytes();
      const bool whole = c.loadsWhole(path);
      const long grown = PeakKilobytes() - before;
      write(pipeFds[1], &grown, sizeof grown);
      return whole ? 0 : 1;
    });
    long grownKb = 0;
    read(pipeFds[0], &grownKb, sizeof grownKb);
    close(pipeFds[0]);
    close(pipeFds[1]);
    EXPECT_EQ(code, c.damaged ? 1 : 0) << c.name;
    std::printf("%s: %.1f MB file, peak memory grew %.1f MB (%s)\n", c.name,
                static_cast<double>(bytes.size()) / 1e6, static_cast<double>(grownKb) / 1e3,
                code == 1 ? "damaged" : "loaded");
  }
}

// The settings file, written the same way: the scratch copy QSettings formats it in may be on
// the full disk too, or elsewhere.
TEST(SettingsFile, FailedSaveKeepsThePreviousFileAndSaysWhy) {
  for (const bool scratchOnFullDisk : {false, true}) {
    for (const FaultCase& c : kFaultCases) {
      SCOPED_TRACE(scratchOnFullDisk ? "scratch on the same disk" : "scratch elsewhere");
      test::TempDataDir fresh;
      const std::string dir = fresh.path();
      const std::string config = dir + "Quillmere Technologies";
      const std::string at = config + "/fault.ini";
      ASSERT_EQ(mkdir(config.c_str(), 0755), 0);
      chmod(dir.c_str(), 0755);  // for the read-only case's unprivileged user
      const int code = InChild([&] {
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        if (scratchOnFullDisk) setenv("TMPDIR", config.c_str(), 1);
        const auto putGood = [&](const std::string&) {
          core::IniProfileStore store("Quillmere Technologies", "fault");
          store.WriteProfileString("Settings", "First Time", "0");
          store.WriteProfileString("Overture", "1", "blue widgets");
          return store.Sync() && store.FileName() == at;
        };
        const auto saveOther = [&](std::string& error) {
          core::IniProfileStore store("Quillmere Technologies", "fault");
          store.WriteProfileString("Overture", "1", std::string(c.bytes, 'x'));
          store.WriteProfileString("Overture", "2", "red widgets");
          return store.Sync(&error);
        };
        const auto goodIsThere = [&] {
          core::IniProfileStore again("Quillmere Technologies", "fault");
          return again.GetProfileString("Overture", "1", "") == "blue widgets" &&
                 again.GetProfileString("Overture", "2", "none") == "none" &&
                 again.GetProfileString("Settings", "First Time", "") == "0";
        };
        // The directory the store writes in is where the fault is made.
        return FailedSaveInChild(c, config, putGood, saveOther, goodIsThere, at);
      });
      chmod(config.c_str(), 0755);
      ExpectFailedSave(c, code);
    }
  }
}

}  // namespace
}  // namespace ts
