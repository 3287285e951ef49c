#include "linkpop/LinkCache.h"

#include <gtest/gtest.h>

#include "core/Archive.h"
#include "core/FileIo.h"
#include "support/TestUtil.h"

namespace ts::linkpop {

namespace {

const LinkCache::Strings kNames = {"Altavista", "Lycos", "MSN", "Google"};

LinkCache::Strings Counts(const std::string& first) { return {first, "0", "1", "2"}; }

// One entry for the site s with the counts 12, "0", "Aborted!" and an empty text.
const std::string kExample(
    "\x01\x00"
    "\x04\x00"
    "\x01s"
    "\x09"
    "Altavista"
    "\x02"
    "12"
    "\x05"
    "Lycos"
    "\x01"
    "0"
    "\x03"
    "MSN"
    "\x08"
    "Aborted!"
    "\x06"
    "Google"
    "\x00",
    48);

std::string Site(int i) { return "site" + std::to_string(i) + ".example"; }

}  // namespace

TEST(LinkCache, ExampleFileBytes) {
  LinkCache cache;
  cache.Initialise(20);
  cache.StoreInCache("s", kNames, {"12", "0", "Aborted!", ""});
  EXPECT_EQ(cache.Bytes(), kExample);

  LinkCache loaded;
  loaded.Initialise(20);
  loaded.ReadFrom(kExample);
  LinkCache::Strings names, counts;
  ASSERT_TRUE(loaded.LookupCache("S", names, counts));
  EXPECT_EQ(names, kNames);
  EXPECT_EQ(counts, (LinkCache::Strings{"12", "0", "Aborted!", ""}));
  EXPECT_EQ(loaded.Bytes(), kExample);
}

TEST(LinkCache, EveryTruncationIsAnArchiveErrorAndEmptiesTheCache) {
  for (std::size_t cut = 0; cut < kExample.size(); ++cut) {
    LinkCache cache;
    cache.Initialise(20);
    cache.StoreInCache("old.example", kNames, Counts("1"));
    EXPECT_THROW(cache.ReadFrom(std::string_view(kExample).substr(0, cut)), core::ArchiveError)
        << cut;
    EXPECT_EQ(cache.Count(), 0) << cut;
  }
}

TEST(LinkCache, DamagedFileGivesTheMessageAndIsDeleted) {
  test::TempDataDir dir;
  const std::string path = dir.file("LinkPop.lnp");
  ASSERT_TRUE(core::SaveWholeFile(path, kExample.substr(0, 20)));
  LinkCache cache;
  cache.Initialise(20);
  std::string message;
  EXPECT_EQ(cache.LoadCache(path, &message), LinkCache::LoadResult::Damaged);
  EXPECT_EQ(message, core::kArchiveEndOfFileMessage);
  EXPECT_EQ(cache.Count(), 0);
  std::string bytes;
  EXPECT_FALSE(core::ReadWholeFile(path, bytes));

  EXPECT_EQ(cache.LoadCache(path, &message), LinkCache::LoadResult::NoFile);
}

TEST(LinkCache, SameSiteInOtherCaseReplacesTheEntryAndItsKey) {
  LinkCache cache;
  cache.Initialise(20);
  cache.StoreInCache("site.example", kNames, Counts("1"));
  cache.StoreInCache("Site.Example", kNames, Counts("2"));
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.EntryAt(0)[0], "Site.Example");
  EXPECT_EQ(cache.EntryAt(0)[2], "2");
  LinkCache::Strings names{"untouched"}, counts{"untouched"};
  EXPECT_FALSE(cache.LookupCache("other.example", names, counts));
  EXPECT_EQ(names, LinkCache::Strings{"untouched"});
}

TEST(LinkCache, FullCacheOverwritesInTurnAndStartsAtZeroAfterRestart) {
  test::TempDataDir dir;
  const std::string path = dir.file("LinkPop.lnp");
  LinkCache cache;
  cache.Initialise(20);
  for (int i = 0; i < 22; ++i) cache.StoreInCache(Site(i), kNames, Counts(std::to_string(i)));
  EXPECT_EQ(cache.Count(), 20);
  EXPECT_EQ(cache.EntryAt(0)[0], Site(20));
  EXPECT_EQ(cache.EntryAt(1)[0], Site(21));
  EXPECT_EQ(cache.EntryAt(2)[0], Site(2));
  ASSERT_TRUE(cache.SaveCache(path));

  LinkCache restarted;
  restarted.Initialise(20);
  ASSERT_EQ(restarted.LoadCache(path, nullptr), LinkCache::LoadResult::Loaded);
  EXPECT_EQ(restarted.Count(), 20);
  restarted.StoreInCache(Site(99), kNames, Counts("99"));
  EXPECT_EQ(restarted.EntryAt(0)[0], Site(99));
  EXPECT_EQ(restarted.EntryAt(1)[0], Site(21));
  LinkCache::Strings names, counts;
  EXPECT_FALSE(restarted.LookupCache(Site(20), names, counts));
  EXPECT_TRUE(restarted.LookupCache(Site(2), names, counts));
}

TEST(LinkCache, LargerFileIsReadUpToHistorySize) {
  LinkCache big;
  big.Initialise(100);
  for (int i = 0; i < 50; ++i) big.StoreInCache(Site(i), kNames, Counts("1"));
  LinkCache small;
  small.Initialise(20);
  small.ReadFrom(big.Bytes());
  EXPECT_EQ(small.Count(), 20);
  LinkCache::Strings names, counts;
  EXPECT_TRUE(small.LookupCache(Site(19), names, counts));
  EXPECT_FALSE(small.LookupCache(Site(20), names, counts));
  EXPECT_EQ(small.Bytes().substr(0, 2), std::string("\x14\x00", 2));
}

TEST(LinkCache, SaveRuleForEntrySizes) {
  // Entries as a file may bring them: no pairs, an odd string out, 100 and 101 pairs.
  auto entryBytes = [](int pairs, const std::string& site) {
    core::ArchiveWriter w;
    w.WriteU16(static_cast<std::uint16_t>(pairs));
    w.WriteString(site);
    for (int k = 0; k < pairs; ++k) {
      w.WriteString("n");
      w.WriteString("c");
    }
    return w.Take();
  };
  core::ArchiveWriter head;
  head.WriteU16(3);
  const std::string file =
      head.Take() + entryBytes(0, "bare") + entryBytes(100, "hundred") + entryBytes(101, "long");
  LinkCache cache;
  cache.Initialise(20);
  cache.ReadFrom(file);
  ASSERT_EQ(cache.Count(), 3);
  EXPECT_EQ(cache.EntryAt(2).size(), 203u);

  LinkCache::Strings names, counts;
  EXPECT_FALSE(cache.LookupCache("bare", names, counts));  // fewer than 2 strings
  core::ArchiveWriter expectedHead;
  expectedHead.WriteU16(2);  // the 203-string entry is left out, and not counted
  EXPECT_EQ(cache.Bytes(),
            expectedHead.Take() + entryBytes(0, "bare") + entryBytes(100, "hundred"));
}

TEST(LinkCache, HistorySizeZeroFindsNothingAndWritesNoEntries) {
  LinkCache cache;
  cache.Initialise(-5);
  cache.StoreInCache("site.example", kNames, Counts("1"));
  LinkCache::Strings names, counts;
  EXPECT_FALSE(cache.LookupCache("site.example", names, counts));
  EXPECT_EQ(cache.Bytes(), std::string("\x00\x00", 2));
}

TEST(LinkCache, NeverInitialisedLeavesTheFileAlone) {
  test::TempDataDir dir;
  const std::string path = dir.file("LinkPop.lnp");
  ASSERT_TRUE(core::SaveWholeFile(path, kExample));
  LinkCache cache;
  cache.StoreInCache("site.example", kNames, Counts("1"));
  EXPECT_FALSE(cache.SaveCache(path));
  std::string bytes;
  ASSERT_TRUE(core::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, kExample);
}

TEST(LinkCache, WipeKeepsNothingFindable) {
  LinkCache cache;
  cache.Initialise(20);
  cache.StoreInCache("a.example", kNames, Counts("1"));
  cache.StoreInCache("b.example", kNames, Counts("1"));
  cache.ClearCache();
  LinkCache::Strings names, counts;
  EXPECT_FALSE(cache.LookupCache("a.example", names, counts));
  EXPECT_EQ(cache.Bytes(), std::string("\x00\x00", 2));
  cache.StoreInCache("c.example", kNames, Counts("1"));
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.EntryAt(0)[0], "c.example");
}

}  // namespace ts::linkpop
