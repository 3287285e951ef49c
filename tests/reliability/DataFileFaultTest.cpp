// Damaged data files load as far as they can and never crash; failed saves keep the old file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <random>

#include "keywords/KeywordCache.h"
#include "linkpop/LinkCache.h"
#include "pad/PadRules.h"
#include "core/FileIo.h"
#include "sitepop/SiteList.h"
#include "support/TestUtil.h"

namespace ts {
namespace {

using Strings = std::vector<std::string>;

// One data file kind: how to make a good file, load one, and save one.
struct DataFile {
  const char* name;
  std::function<std::string()> goodBytes;
  // Loads path; true when it reported damage (the page then shows the archive error once).
  std::function<bool(const std::string& path)> load;
  // Saves a different, large content over path; true when it says it succeeded.
  std::function<bool(const std::string& path)> saveOther;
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
       [](const std::string& path) { return SampleKeywordCache(100, 4000).SaveCache(path); }},
      {"link_cache", [] { return SampleLinkCache(3, 5).Bytes(); },
       [](const std::string& path) {
         linkpop::LinkCache cache;
         cache.Initialise(100);
         std::string message;
         return cache.LoadCache(path, &message) == linkpop::LinkCache::LoadResult::Damaged;
       },
       [](const std::string& path) { return SampleLinkCache(100, 4000).SaveCache(path); }},
      {"site_list", [] { return sitepop::SerializeSiteList(SampleRows(3, 5)); },
       [](const std::string& path) { return sitepop::LoadSiteList(path).damaged; },
       [](const std::string& path) { return sitepop::SaveSiteList(path, SampleRows(400, 1000)); }},
      {"pad", [] { return pad::FormatPadFile({"camera", "lens", "tripod"}); },
       [](const std::string& path) {
         pad::LoadPadFile(path);
         return false;  // any bytes are a pad
       },
       [](const std::string& path) {
         return pad::SavePadFile(path, Strings(400, std::string(1000, 'q')));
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
    ASSERT_TRUE(SaveWholeFile(path, variants[i]));
    const bool damaged = file.load(path);
    std::string left;
    if (damaged) {
      EXPECT_FALSE(ReadWholeFile(path, left)) << "variant " << i << ": damaged file kept";
      EXPECT_FALSE(file.load(path)) << "variant " << i << ": reported twice";
    }
  }
  // And the good file still loads after all that.
  ASSERT_TRUE(SaveWholeFile(path, good));
  EXPECT_FALSE(file.load(path));
}

// A save that fails (read-only directory, or the file size limit standing in for a full disk)
// reports failure and leaves the previous file whole. Runs in a child process, which may drop
// root and lower its limits without touching the test process.
enum class SaveFault { ReadOnlyDirectory, DiskFull };

int SaveInChild(const DataFile& file, const std::string& path, SaveFault fault) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(20);
    if (fault == SaveFault::ReadOnlyDirectory) {
      // Root writes anywhere; an unprivileged user does not.
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    } else {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{4096, 4096};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    }
    _exit(file.saveOther(path) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_P(DamagedFile, FailedSaveKeepsThePreviousFile) {
  const DataFile& file = GetParam();
  const std::string good = file.goodBytes();
  for (SaveFault fault : {SaveFault::ReadOnlyDirectory, SaveFault::DiskFull}) {
    SCOPED_TRACE(fault == SaveFault::ReadOnlyDirectory ? "read-only directory" : "disk full");
    ASSERT_TRUE(SaveWholeFile(path, good));
    if (fault == SaveFault::ReadOnlyDirectory) {
      ASSERT_EQ(chmod(path.c_str(), 0444), 0);
      ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    }
    const int outcome = SaveInChild(file, path, fault);
    chmod(dir.path().c_str(), 0755);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(outcome, 0) << "0: save reported failure, 1: reported success, 3: no fault set up";
    std::string now;
    ASSERT_TRUE(ReadWholeFile(path, now));
    EXPECT_EQ(now, good);
    EXPECT_FALSE(file.load(path));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFile, ::testing::ValuesIn(DataFiles()), NameOf);

}  // namespace
}  // namespace ts
