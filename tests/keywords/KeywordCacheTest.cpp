#include "keywords/KeywordCache.h"

#include <gtest/gtest.h>

#include "core/Archive.h"
#include "core/FileIo.h"
#include "support/TestUtil.h"

namespace ts::keywords {
namespace {

using Strings = std::vector<std::string>;

// One entry for "ab" with (cd, 12) and (ef, -).
const std::string kExample(
    "\x01\x00\x02\x00\x02"
    "ab"
    "\x02"
    "cd"
    "\x02"
    "12"
    "\x02"
    "ef"
    "\x01"
    "-",
    18);

KeywordCache Fresh(int historySize = 20) {
  KeywordCache cache;
  cache.Initialise(historySize);
  return cache;
}

Strings Found(const KeywordCache& cache, const std::string& keyword, Strings* counts = nullptr) {
  Strings words, c;
  if (!cache.LookupCache(keyword, words, c)) return {"<miss>"};
  if (counts) *counts = c;
  return words;
}

TEST(KeywordCacheFile, ExampleBytes) {
  KeywordCache cache = Fresh();
  cache.StoreInCache("ab", {"cd", "ef"}, {"12", "-"});
  EXPECT_EQ(cache.Serialize(), kExample);

  KeywordCache loaded = Fresh();
  loaded.Parse(kExample);
  Strings counts;
  EXPECT_EQ(Found(loaded, "AB", &counts), (Strings{"cd", "ef"}));
  EXPECT_EQ(counts, (Strings{"12", "-"}));
}

TEST(KeywordCacheFile, RoundTripKeepsOrderLongStringsAndEmptyResults) {
  KeywordCache cache = Fresh(100);
  const std::string longPhrase(70000, 'p');
  cache.StoreInCache("one", {"a"}, {"1"});
  cache.StoreInCache("two", {longPhrase, "b"}, {"-", "2"});
  cache.StoreInCache("caf\xC3\xA9", {"\xC3\xA9t\xC3\xA9"}, {"3"});
  KeywordCache again = Fresh(100);
  again.Parse(cache.Serialize());
  ASSERT_EQ(again.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(again.GetSlot(i), cache.GetSlot(i)) << i;
  EXPECT_EQ(again.Serialize(), cache.Serialize());
}

TEST(KeywordCacheFile, AFileOfTheWindowsProgramShowsItsAccentsAndIsSavedBackAsItWas) {
  // "café" with (crème, 12): Windows-1252, as the earlier program wrote it.
  const std::string windows(
      "\x01\x00\x01\x00\x04"
      "caf\xE9"
      "\x05"
      "cr\xE8me"
      "\x02"
      "12",
      18);
  KeywordCache cache = Fresh();
  cache.Parse(windows);
  Strings counts;
  EXPECT_EQ(Found(cache, "CAF\xC3\x89", &counts), (Strings{"cr\xC3\xA8me"}));
  EXPECT_EQ(cache.Serialize(), windows);
  // A new search beside it is UTF-8; the old entry keeps its bytes.
  cache.StoreInCache("th\xC3\xA9", {"th\xC3\xA9 vert"}, {"3"});
  const std::string saved = cache.Serialize();
  EXPECT_NE(saved.find(windows.substr(5)), std::string::npos);
  EXPECT_NE(saved.find("\x09th\xC3\xA9 vert"), std::string::npos);
}

TEST(KeywordCacheFile, EveryTruncationIsAnArchiveErrorAndChangesNothing) {
  KeywordCache cache = Fresh();
  cache.StoreInCache("ab", {"cd", "ef"}, {"12", "-"});
  cache.StoreInCache("xy", {std::string(300, 'z')}, {"7"});
  const std::string bytes = cache.Serialize();
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    KeywordCache target = Fresh();
    target.StoreInCache("kept", {"k"}, {"1"});
    EXPECT_THROW(target.Parse(bytes.substr(0, cut)), core::ArchiveError) << cut;
    EXPECT_EQ(Found(target, "kept"), (Strings{"k"})) << cut;
  }
}

TEST(KeywordCacheFile, DamagedFileIsDeletedAndCacheEmpty) {
  test::TempDataDir dir;
  for (const std::string& bytes : {std::string(), kExample.substr(0, 9)}) {
    const std::string path = dir.file("Lycos.qmk");
    ASSERT_TRUE(core::SaveWholeFile(path, bytes));
    KeywordCache cache = Fresh();
    EXPECT_EQ(cache.LoadCache(path), KeywordCache::LoadResult::Damaged);
    EXPECT_EQ(cache.Count(), 0);
    std::string left;
    EXPECT_FALSE(core::ReadWholeFile(path, left));
  }
}

TEST(KeywordCacheFile, MissingFileIsAnEmptyCacheWithoutComplaint) {
  test::TempDataDir dir;
  KeywordCache cache = Fresh();
  EXPECT_EQ(cache.LoadCache(dir.file("Teoma.qmk")), KeywordCache::LoadResult::NoFile);
  EXPECT_EQ(cache.Count(), 0);
}

TEST(KeywordCacheFile, SaveLoadThroughFileAndNeverShownSavesNothing) {
  test::TempDataDir dir;
  const std::string path = dir.file("Overture UK.qmk");
  KeywordCache never;
  EXPECT_FALSE(never.SaveCache(path));
  std::string bytes;
  EXPECT_FALSE(core::ReadWholeFile(path, bytes));

  KeywordCache cache = Fresh();
  cache.StoreInCache("ab", {"cd", "ef"}, {"12", "-"});
  ASSERT_TRUE(cache.SaveCache(path));
  ASSERT_TRUE(core::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, kExample);
  KeywordCache loaded = Fresh();
  EXPECT_EQ(loaded.LoadCache(path), KeywordCache::LoadResult::Loaded);
  EXPECT_EQ(Found(loaded, "ab"), (Strings{"cd", "ef"}));
}

TEST(KeywordCacheFile, EntriesBeyondHistorySizeAreNotRead) {
  KeywordCache big = Fresh(100);
  for (int i = 0; i < 5; ++i) big.StoreInCache("k" + std::to_string(i), {"w"}, {"1"});
  // A file announcing more entries than it holds still loads when they are not read.
  std::string bytes = big.Serialize();
  bytes[0] = 50;
  KeywordCache small = Fresh(3);
  small.Parse(bytes);
  EXPECT_EQ(small.Count(), 3);
  EXPECT_EQ(Found(small, "k2"), (Strings{"w"}));
  EXPECT_EQ(Found(small, "k3"), (Strings{"<miss>"}));

  // Above 100, the file still yields at most the 100 slots there are.
  KeywordCache huge = Fresh(1000);
  core::ArchiveWriter w;
  w.WriteU16(150);
  for (int i = 0; i < 150; ++i) {
    w.WriteU16(1);
    w.WriteString("k" + std::to_string(i));
    w.WriteString("w");
    w.WriteString("1");
  }
  huge.Parse(w.Bytes());
  EXPECT_EQ(huge.Count(), kCacheSlots);
  EXPECT_EQ(Found(huge, "k99"), (Strings{"w"}));
  EXPECT_EQ(Found(huge, "k100"), (Strings{"<miss>"}));
}

TEST(KeywordCacheRules, CaseInsensitiveHitKeepsSlotAndTakesNewCase) {
  KeywordCache cache = Fresh();
  cache.StoreInCache("Camera", {"a"}, {"1"});
  cache.StoreInCache("lens", {"b"}, {"2"});
  EXPECT_EQ(Found(cache, "CAMERA"), (Strings{"a"}));
  EXPECT_EQ(Found(cache, "\xC3\x89T\xC3\x89"), (Strings{"<miss>"}));
  cache.StoreInCache("camera", {"c", "d"}, {"3", "4"});
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.GetSlot(0), (Strings{"camera", "c", "3", "d", "4"}));
  cache.StoreInCache("\xC3\xA9t\xC3\xA9", {"e"}, {"5"});
  EXPECT_EQ(Found(cache, "\xC3\x89T\xC3\x89"), (Strings{"e"}));
}

TEST(KeywordCacheRules, MissLeavesOutputsAlone) {
  KeywordCache cache = Fresh();
  Strings words{"keep"}, counts{"1"};
  EXPECT_FALSE(cache.LookupCache("none", words, counts));
  EXPECT_EQ(words, Strings{"keep"});
  EXPECT_EQ(counts, Strings{"1"});
}

TEST(KeywordCacheRules, SlotWithKeywordOnlyNeverHits) {
  KeywordCache cache = Fresh();
  cache.FillCacheEntry(0, "bare", {}, {});
  cache.StoreInCache("other", {"x"}, {"1"});  // fills slot 0 again: count was 0
  EXPECT_EQ(Found(cache, "bare"), (Strings{"<miss>"}));
}

TEST(KeywordCacheRules, LookupCutsOverlongFieldsTo254) {
  KeywordCache cache = Fresh();
  cache.StoreInCache("k", {std::string(256, 'a'), std::string(255, 'b')},
                     {"1", std::string(300, '9')});
  Strings counts;
  const Strings words = Found(cache, "k", &counts);
  EXPECT_EQ(words, (Strings{std::string(254, 'a'), std::string(255, 'b')}));
  EXPECT_EQ(counts, (Strings{"1", std::string(254, '9')}));

  // Never inside a character: "é" is two bytes, the cut falls before the one it would split.
  std::string accents;
  while (accents.size() < 300) accents += "\xC3\xA9";
  cache.StoreInCache("e", {"a" + accents}, {"1"});
  const Strings cut = Found(cache, "e");
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0], "a" + accents.substr(0, 252));
}

// When full, new keywords overwrite slots 0, 1, 2, ... in turn and wrap at the limit.
struct WrapCase {
  int historySize;
  int keywords;
  std::vector<std::pair<int, int>> slotKeyword;  // slot, index of the keyword it holds
  int count;
};

TEST(KeywordCacheRules, FullCacheOverwritesInTurnAndWraps) {
  const WrapCase cases[] = {
      {1, 3, {{0, 2}}, 1},
      {3, 7, {{0, 6}, {1, 4}, {2, 5}}, 3},
      {20, 25, {{0, 20}, {4, 24}, {5, 5}, {19, 19}}, 20},
      {1000, 103, {{0, 100}, {2, 102}, {3, 3}, {99, 99}}, kCacheSlots},  // 100 slots at most
  };
  for (const WrapCase& c : cases) {
    KeywordCache cache = Fresh(c.historySize);
    for (int i = 0; i < c.keywords; ++i) cache.StoreInCache("k" + std::to_string(i), {"w"}, {"1"});
    EXPECT_EQ(cache.Count(), c.count) << c.historySize;
    for (const auto& [slot, keyword] : c.slotKeyword)
      EXPECT_EQ(cache.GetSlot(slot)[0], "k" + std::to_string(keyword)) << c.historySize;
    EXPECT_EQ(Found(cache, "k" + std::to_string(c.keywords - 1)), (Strings{"w"}));
  }
}

TEST(KeywordCacheRules, ZeroHistorySizeCachesNothing) {
  KeywordCache cache = Fresh(0);
  cache.StoreInCache("k", {"w"}, {"1"});
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(Found(cache, "k"), (Strings{"<miss>"}));
}

TEST(KeywordCacheRules, WipeEmptiesAndRestartsOverwritePosition) {
  KeywordCache cache = Fresh(2);
  for (int i = 0; i < 3; ++i) cache.StoreInCache("k" + std::to_string(i), {"w"}, {"1"});
  EXPECT_EQ(cache.NextSlot(), 1);
  cache.Wipe();
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(cache.NextSlot(), 0);
  EXPECT_EQ(Found(cache, "k2"), (Strings{"<miss>"}));
  EXPECT_EQ(cache.Serialize(), std::string("\0\0", 2));
}

TEST(KeywordCacheRules, ALoadRestartsTheOverwritePosition) {
  KeywordCache full = Fresh(2);
  for (int i = 0; i < 2; ++i) full.StoreInCache("saved" + std::to_string(i), {"w"}, {"1"});
  const std::string bytes = full.Serialize();

  KeywordCache cache = Fresh(2);
  for (int i = 0; i < 3; ++i) cache.StoreInCache("k" + std::to_string(i), {"w"}, {"1"});
  ASSERT_EQ(cache.NextSlot(), 1);
  cache.Parse(bytes);
  cache.StoreInCache("new", {"w"}, {"1"});
  EXPECT_EQ(cache.GetSlot(0)[0], "new");
  EXPECT_EQ(Found(cache, "saved1"), (Strings{"w"}));
}

}  // namespace
}  // namespace ts::keywords
