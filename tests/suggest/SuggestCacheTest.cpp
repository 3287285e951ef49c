#include "suggest/SuggestCache.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "core/FileIo.h"
#include "support/TestUtil.h"

namespace ts::suggest {
namespace {

SearchKey Key(std::string phrase, bool expand = false) {
  return SearchKey{std::move(phrase), {"Google", "Bing"}, "en-US", expand};
}

std::vector<MergedRow> Rows(const std::string& first) {
  return {{first, {1, 0}, 0, "how"}, {"second, \"quoted\"\nline", {0, 2}, 0, "a"}};
}

bool SameRows(const std::vector<MergedRow>& a, const std::vector<MergedRow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].phrase != b[i].phrase || a[i].positions != b[i].positions || a[i].group != b[i].group)
      return false;
  return true;
}

TEST(SuggestCache, ASearchIsFoundByEveryPartOfItsKey) {
  SuggestCache cache;
  cache.Initialise(20);
  cache.Store(Key("red shoes"), Rows("a"));
  std::vector<MergedRow> rows;
  ASSERT_TRUE(cache.Lookup(Key("RED Shoes"), rows));
  EXPECT_TRUE(SameRows(rows, Rows("a")));
  EXPECT_FALSE(cache.Lookup(Key("red shoes", true), rows));
  EXPECT_FALSE(cache.Lookup(SearchKey{"red shoes", {"Google"}, "en-US", false}, rows));
  EXPECT_FALSE(cache.Lookup(SearchKey{"red shoes", {"Bing", "Google"}, "en-US", false}, rows));
  EXPECT_FALSE(cache.Lookup(SearchKey{"red shoes", {"Google", "Bing"}, "de-DE", false}, rows));
  EXPECT_FALSE(cache.Lookup(Key("red shoe"), rows));
  EXPECT_EQ(cache.Newest(), Key("red shoes"));
}

TEST(SuggestCache, TheKeywordTabsSlotRule) {
  SuggestCache cache;
  cache.Initialise(2);
  cache.Store(Key("one"), Rows("1"));
  cache.Store(Key("two"), Rows("2"));
  cache.Store(Key("three"), Rows("3"));  // full: replaces slot 0
  std::vector<MergedRow> rows;
  EXPECT_FALSE(cache.Lookup(Key("one"), rows));
  EXPECT_TRUE(cache.Lookup(Key("two"), rows));
  EXPECT_TRUE(cache.Lookup(Key("three"), rows));
  EXPECT_EQ(cache.Count(), 2);

  SuggestCache big;
  big.Initialise(1000);  // a history size beyond the slots: 100 searches at most
  for (int i = 0; i < 150; ++i) big.Store(Key("k" + std::to_string(i)), Rows("x"));
  EXPECT_EQ(big.Count(), SuggestCache::kSlots);

  SuggestCache never;  // not initialised: nothing is kept
  never.Store(Key("one"), Rows("1"));
  EXPECT_FALSE(never.Lookup(Key("one"), rows));
  EXPECT_FALSE(never.Save("/nonexistent/never"));
}

TEST(SuggestCache, TheFileKeepsEverySearchAndTheNewest) {
  test::TempDataDir dir;
  const std::string path = dir.file(SuggestCache::kFileName);
  SuggestCache cache;
  cache.Initialise(20);
  cache.Store(Key("café"), Rows("über"));
  cache.Store(Key("a\x1F"
                  "odd"),
              Rows("b"));
  cache.Store(Key("other", true), Rows("c"));
  cache.Store(Key("café"), Rows("again"));  // replaced in place, and the newest now
  ASSERT_TRUE(cache.Save(path));

  SuggestCache loaded;
  loaded.Initialise(20);
  ASSERT_EQ(loaded.Load(path), SuggestCache::LoadResult::Loaded);
  EXPECT_EQ(loaded.Count(), 3);
  std::vector<MergedRow> rows;
  ASSERT_TRUE(loaded.Lookup(Key("café"), rows));
  EXPECT_TRUE(SameRows(rows, Rows("again")));
  ASSERT_TRUE(loaded.Lookup(Key("a\x1F"
                                "odd"),
                            rows));
  ASSERT_TRUE(loaded.Lookup(Key("other", true), rows));
  EXPECT_EQ(loaded.Newest(), Key("café"));
  EXPECT_EQ(loaded.Serialize(), cache.Serialize());

  // A smaller history size reads only the first searches.
  SuggestCache small;
  small.Initialise(1);
  ASSERT_EQ(small.Load(path), SuggestCache::LoadResult::Loaded);
  EXPECT_EQ(small.Count(), 1);
  EXPECT_TRUE(small.Lookup(Key("café"), rows));
  EXPECT_FALSE(small.Lookup(Key("a\x1F"
                                "odd"),
                            rows));

  loaded.Wipe();
  EXPECT_EQ(loaded.Count(), 0);
  EXPECT_EQ(loaded.Newest(), std::nullopt);
}

// The ticked word sets are part of the search; each row keeps its group, also in the file.
TEST(SuggestCache, WordSetsAreOfTheKeyAndGroupsOfTheRows) {
  SearchKey questions = Key("red shoes");
  questions.sets = {"Questions"};
  SearchKey both = questions;
  both.sets = {"Questions", "Comparisons"};
  SuggestCache cache;
  cache.Initialise(20);
  cache.Store(Key("red shoes"), Rows("plain"));
  cache.Store(questions, Rows("asked"));
  cache.Store(both, Rows("both"));
  std::vector<MergedRow> rows;
  for (const auto& [key, first] : {std::pair{Key("red shoes"), "plain"},
                                   std::pair{questions, "asked"}, std::pair{both, "both"}}) {
    ASSERT_TRUE(cache.Lookup(key, rows)) << first;
    EXPECT_TRUE(SameRows(rows, Rows(first))) << first;
  }

  test::TempDataDir dir;
  const std::string path = dir.file(SuggestCache::kFileName);
  ASSERT_TRUE(cache.Save(path));
  SuggestCache loaded;
  loaded.Initialise(20);
  ASSERT_EQ(loaded.Load(path), SuggestCache::LoadResult::Loaded);
  ASSERT_TRUE(loaded.Lookup(questions, rows));
  EXPECT_TRUE(SameRows(rows, Rows("asked")));
  EXPECT_EQ(loaded.Newest(), both);
  EXPECT_EQ(loaded.Serialize(), cache.Serialize());

  // A file of the first version has neither: its searches are of no word set.
  ASSERT_TRUE(core::SaveWholeFile(
      path,
      R"({"format":"termscout-suggest-cache","version":1,"newest":{"phrase":"x","services":["G"],)"
      R"("language":"en-US","expand":true},"searches":[{"phrase":"x","services":["G"],)"
      R"("language":"en-US","expand":true,"rows":[{"phrase":"x y","positions":[2]}]}]})"));
  ASSERT_EQ(loaded.Load(path), SuggestCache::LoadResult::Loaded);
  ASSERT_TRUE(loaded.Lookup(SearchKey{"x", {"G"}, "en-US", true}, rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].positions, std::vector<int>{2});
  EXPECT_EQ(rows[0].group, "");
  EXPECT_EQ(loaded.Newest(), (SearchKey{"x", {"G"}, "en-US", true}));
}

TEST(SuggestCache, ADamagedFileIsSetAsideAndSaidSoOnce) {
  const std::string good = [] {
    SuggestCache c;
    c.Initialise(20);
    c.Store(Key("x"), Rows("y"));
    return c.Serialize();
  }();
  struct Case {
    std::string bytes;
    const char* why;
  } cases[] = {
      {"", "it is not JSON"},
      {good.substr(0, good.size() / 2), "it is not JSON"},
      {"[1,2]", "it is not JSON"},
      {R"({"format":"other","version":1,"searches":[]})", "it is not a Suggest cache"},
      {R"({"format":"termscout-suggest-cache","version":3,"searches":[]})", "another version"},
      {R"({"format":"termscout-suggest-cache","version":2,"searches":[{"phrase":"x","services":["G"],"language":"en-US","expand":false,"sets":"Questions","rows":[]}]})",
       "incomplete"},
      {R"({"format":"termscout-suggest-cache","version":2,"searches":[{"phrase":"x","services":["G"],"language":"en-US","expand":false,"sets":["a\u001Fb"],"rows":[]}]})",
       "incomplete"},
      {R"({"format":"termscout-suggest-cache","version":2,"searches":[{"phrase":"x","services":["G"],"language":"en-US","expand":false,"rows":[{"phrase":"p","positions":[1],"group":7}]}]})",
       "incomplete"},
      {R"({"format":"termscout-suggest-cache","version":1})", "no list of searches"},
      {R"({"format":"termscout-suggest-cache","version":1,"searches":[{"phrase":"x"}]})",
       "incomplete"},
      {R"({"format":"termscout-suggest-cache","version":1,"searches":[{"phrase":"x","services":["G"],"language":"en-US","expand":false,"rows":[{"phrase":"p","positions":[1,2]}]}]})",
       "incomplete"},
      {R"({"format":"termscout-suggest-cache","version":1,"searches":[{"phrase":"x","services":["G"],"language":"en-US","expand":false,"rows":[{"phrase":"p","positions":[-1]}]}]})",
       "incomplete"},
  };
  for (const Case& c : cases) {
    test::TempDataDir dir;
    const std::string path = dir.file(SuggestCache::kFileName);
    ASSERT_TRUE(core::SaveWholeFile(path, c.bytes));
    SuggestCache cache;
    cache.Initialise(20);
    cache.Store(Key("before"), Rows("kept?"));
    std::string message;
    EXPECT_EQ(cache.Load(path, &message), SuggestCache::LoadResult::Damaged) << c.bytes;
    EXPECT_NE(message.find(c.why), std::string::npos) << message;
    const QStringList asides =
        QDir(QString::fromStdString(dir.path()))
            .entryList({QString::fromLatin1(SuggestCache::kFileName) + "-*.damaged"});
    ASSERT_EQ(asides.size(), 1) << message;
    const std::string asidePath = dir.file(asides.front().toStdString());
    EXPECT_NE(message.find("set aside as " + asidePath), std::string::npos) << message;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    std::string aside;
    ASSERT_TRUE(core::ReadWholeFile(asidePath, aside));
    EXPECT_EQ(aside, c.bytes);
    // Nothing of the damaged file was taken; the next start finds no file and says nothing.
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(cache.Load(path, &message), SuggestCache::LoadResult::NoFile);
  }
}

}  // namespace
}  // namespace ts::suggest
