#include "sitepop/SiteList.h"

#include <algorithm>
#include <climits>
#include <random>

#include "core/Text.h"

#include <gtest/gtest.h>

#include "core/Archive.h"
#include "core/FileIo.h"
#include "sitepop/Constants.h"
#include "support/TestUtil.h"

namespace ts::sitepop {
namespace {

std::vector<std::string> Sites(const SiteRows& rows) {
  std::vector<std::string> out;
  for (const SiteRow& r : rows) out.push_back(r.site);
  return out;
}

TEST(SiteTexts, RankAndLinks) {
  EXPECT_EQ(RankText(-1), "-");
  EXPECT_EQ(RankText(NOT_RANKED), "< 100000");
  EXPECT_EQ(RankText(0), "0");
  EXPECT_EQ(RankText(1234), "1234");
  EXPECT_EQ(RankText(100001), "100001");
  EXPECT_EQ(LinksText(-5), "-");
  EXPECT_EQ(LinksText(0), "0");
  EXPECT_EQ(LinksText(2345), "2345");
}

TEST(StripSchemePrefix, Table) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"HTTP://Example.COM/", "Example.COM/"},
      {"http://www.a.example", "www.a.example"},
      {"https://secure.example", "https://secure.example"},
      {"plain.example", "plain.example"},
      {"go to hTTp://a.example and http://b.example", "a.example and http://b.example"},
      {"http://", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripSchemePrefix(c.in), c.out) << c.in;
}

TEST(RecordSiteResult, AddingAppendsOnceAndFindsIgnoringCase) {
  SiteRows rows;
  RecordOutcome first = RecordSiteResult(rows, "Example.COM/", 0, 0, true);
  EXPECT_TRUE(first.appended);
  EXPECT_TRUE(first.changed);
  EXPECT_EQ(first.row, 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (SiteRow{"Example.COM/", "0", "0"}));

  RecordOutcome again = RecordSiteResult(rows, "example.com/", 0, 0, true);
  EXPECT_FALSE(again.appended);
  EXPECT_FALSE(again.changed);
  EXPECT_EQ(again.row, 0);
  EXPECT_EQ(rows.size(), 1u);
}

TEST(RecordSiteResult, FetchedValuesReplaceButSiteTextStays) {
  SiteRows rows{{"a.example", "0", "0"}, {"Example.COM", "0", "0"}};
  RecordOutcome o = RecordSiteResult(rows, "example.com", 57, 300, false);
  EXPECT_EQ(o.row, 1);
  EXPECT_TRUE(o.changed);
  EXPECT_EQ(rows[1], (SiteRow{"Example.COM", "57", "300"}));
  // keepExisting only finds the row.
  o = RecordSiteResult(rows, "example.com", 1, 1, true);
  EXPECT_EQ(o.row, 1);
  EXPECT_FALSE(o.changed);
  EXPECT_EQ(rows[1].rank, "57");
  // Unknown values and the unranked mark.
  RecordSiteResult(rows, "a.example", -1, -1, false);
  EXPECT_EQ(rows[0], (SiteRow{"a.example", "-", "-"}));
  RecordSiteResult(rows, "a.example", NOT_RANKED, 0, false);
  EXPECT_EQ(rows[0], (SiteRow{"a.example", "< 100000", "0"}));
}

TEST(RecordSiteResult, MatchRuleTable) {
  const struct {
    const char* name;
    SiteRows rows;
    const char* site;
    int rank, links;
    int expectRow;  // -1: a new row is appended
  } cases[] = {
      {"www. prefix with the same numbers",
       {{"www.example.com", "0", "0"}},
       "example.com",
       0,
       0,
       0},
      {"www. prefix with other numbers",
       {{"www.example.com", "57", "12"}},
       "example.com",
       0,
       0,
       -1},
      {"substring is case-sensitive", {{"WWW.EXAMPLE.COM", "0", "0"}}, "example.com", 0, 0, -1},
      {"numbers compare as texts", {{"www.b.example", "-", "-"}}, "b.example", -1, -1, 0},
      {"unranked matches unranked",
       {{"x.b.example", "< 100000", "0"}},
       "b.example",
       NOT_RANKED,
       0,
       0},
      {"empty site finds a 0/0 row",
       {{"a.example", "5", "5"}, {"b.example", "0", "0"}},
       "",
       0,
       0,
       1},
      {"empty site without a 0/0 row", {{"a.example", "5", "5"}}, "", 0, 0, -1},
      {"first match wins",
       {{"www.c.example", "0", "0"}, {"c.example", "0", "0"}},
       "c.example",
       0,
       0,
       0},
  };
  for (const auto& c : cases) {
    SiteRows rows = c.rows;
    const RecordOutcome o = RecordSiteResult(rows, c.site, c.rank, c.links, true);
    if (c.expectRow >= 0) {
      EXPECT_EQ(o.row, c.expectRow) << c.name;
      EXPECT_FALSE(o.appended) << c.name;
      EXPECT_EQ(rows, c.rows) << c.name;
    } else {
      EXPECT_TRUE(o.appended) << c.name;
      ASSERT_EQ(rows.size(), c.rows.size() + 1) << c.name;
      EXPECT_EQ(rows.back().site, c.site) << c.name;
    }
  }
}

TEST(RecordSiteResult, FullListRefusesNewSitesButStillUpdates) {
  SiteRows rows(static_cast<std::size_t>(kMaxSiteRows), SiteRow{"same.example", "0", "0"});
  rows[0].site = "first.example";
  const RecordOutcome refused = RecordSiteResult(rows, "new.example", 3, 4, false);
  EXPECT_TRUE(refused.full);
  EXPECT_EQ(refused.row, -1);
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(kMaxSiteRows));
  const RecordOutcome updated = RecordSiteResult(rows, "FIRST.example", 3, 4, false);
  EXPECT_FALSE(updated.full);
  EXPECT_EQ(updated.row, 0);
  EXPECT_EQ(rows[0].rank, "3");
}

TEST(SortSites, ByRankPutsUnknownFirstAndUnrankedLast) {
  SiteRows rows{{"a", "< 100000", "1"},
                {"b", "57", "1"},
                {"c", "-", "1"},
                {"d", "1200", "1"},
                {"e", "0", "1"}};
  SortSites(rows, kSortByRank);
  EXPECT_EQ(Sites(rows), (std::vector<std::string>{"c", "e", "b", "d", "a"}));
}

// "> N" is a site outside a top-site list whose last rank is N.
TEST(SortSites, ByRankPutsASiteOutsideTheListAfterTheListsLastRank) {
  SiteRows rows{{"outside", "> 1000", "1"},
                {"unranked", "< 100000", "1"},
                {"last", "1000", "1"},
                {"first", "1", "1"}};
  SortSites(rows, kSortByRank);
  EXPECT_EQ(Sites(rows), (std::vector<std::string>{"first", "last", "outside", "unranked"}));

  const std::pair<const char*, int> values[] = {
      {"> 1000", 1001}, {"1000", 1000}, {"< 100000", 100000},
      {"-", 0},         {"0", 0},       {"> 2147483647", INT_MAX},
  };
  for (const auto& [text, value] : values) EXPECT_EQ(SortValue(text), value) << text;
}

TEST(SortSites, ByLinksLargestFirstUnknownCountsAsZero) {
  SiteRows rows{
      {"a", "1", "25"}, {"b", "1", "-"}, {"c", "1", "300"}, {"d", "1", "0"}, {"e", "1", "25"}};
  SortSites(rows, kSortByLinks);
  EXPECT_EQ(Sites(rows), (std::vector<std::string>{"c", "a", "e", "b", "d"}));
}

TEST(SortSites, BySiteIgnoringCaseAndStable) {
  SiteRows rows{{"b.example", "1", "1"},
                {"A.example", "2", "2"},
                {"a.EXAMPLE", "3", "3"},
                {"C.example", "4", "4"}};
  SortSites(rows, kSortBySite);
  EXPECT_EQ(Sites(rows),
            (std::vector<std::string>{"A.example", "a.EXAMPLE", "b.example", "C.example"}));
  EXPECT_EQ(rows[0].rank, "2");  // the texts travel with their row
}

TEST(SortSites, OtherKeysAndShortListsChangeNothing) {
  const SiteRows original{{"z", "9", "1"}, {"a", "1", "9"}};
  for (int key : {-1, 3, 100}) {
    SiteRows rows = original;
    SortSites(rows, key);
    EXPECT_EQ(rows, original) << key;
  }
  SiteRows one{{"z", "9", "1"}};
  SortSites(one, kSortBySite);
  EXPECT_EQ(one.size(), 1u);
}

TEST(SiteListFile, ExactBytesOfOneRow) {
  const std::string bytes = SerializeSiteList({{"a.example", "5", "-"}});
  EXPECT_EQ(bytes, std::string("\x01\x00", 2) +
                       "\x09"
                       "a.example"
                       "\x01"
                       "5"
                       "\x01"
                       "-");
  EXPECT_EQ(SerializeSiteList({}), std::string("\x00\x00", 2));
}

TEST(SiteListFile, RoundTripThroughTheFile) {
  test::TempDataDir dir;
  const std::string path = dir.file(kSiteListFile);
  const SiteRows rows{{"Example.COM/", "0", "0"},
                      {"", "-", "-"},
                      {std::string(300, 'l') + ".example", "< 100000", "0"},
                      {"caf\xC3\xA9.example", "1234", "2345"}};
  ASSERT_TRUE(SaveSiteList(path, rows));
  const SiteListLoad load = LoadSiteList(path);
  EXPECT_FALSE(load.damaged);
  EXPECT_EQ(load.rows, rows);
}

TEST(SiteListFile, AWindowsTextIsReadAsWindows1252AndSavedBackAsItWas) {
  test::TempDataDir dir;
  const std::string path = dir.file(kSiteListFile);
  const std::string windows = std::string("\x01\x00", 2) +
                              "\x0C"
                              "caf\xE9.example"
                              "\x01"
                              "5"
                              "\x01"
                              "-";
  ASSERT_TRUE(core::SaveWholeFile(path, windows));
  const SiteListLoad load = LoadSiteList(path);
  ASSERT_EQ(load.rows.size(), 1u);
  EXPECT_EQ(load.rows[0].site, "caf\xC3\xA9.example");
  ASSERT_TRUE(SaveSiteList(path, load.rows, nullptr, &load.legacy));
  std::string bytes;
  ASSERT_TRUE(core::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, windows);
}

TEST(SiteListFile, MissingFileIsAnEmptyListWithoutError) {
  test::TempDataDir dir;
  const SiteListLoad load = LoadSiteList(dir.file("absent.psy"));
  EXPECT_FALSE(load.damaged);
  EXPECT_TRUE(load.rows.empty());
}

TEST(SiteListFile, ShortFileKeepsCompleteRecordsAndIsDeleted) {
  test::TempDataDir dir;
  const std::string path = dir.file(kSiteListFile);
  core::ArchiveWriter out;
  out.WriteU16(3);  // claims three records
  for (const char* s : {"one.example", "1", "2", "two.example", "3", "4", "three.example"})
    out.WriteString(s);
  ASSERT_TRUE(core::SaveWholeFile(path, out.Bytes()));
  const SiteListLoad load = LoadSiteList(path);
  EXPECT_TRUE(load.damaged);
  EXPECT_EQ(load.error, core::kArchiveEndOfFileMessage);
  EXPECT_EQ(load.rows, (SiteRows{{"one.example", "1", "2"}, {"two.example", "3", "4"}}));
  std::string left;
  EXPECT_FALSE(core::ReadWholeFile(path, left));
}

TEST(SiteListFile, DamagedBeginnings) {
  for (const std::string& bytes :
       {std::string(), std::string("\x01", 1), std::string("\x01\x00\xFF\xFF", 4)}) {
    const SiteListLoad load = ParseSiteList(bytes);
    EXPECT_TRUE(load.damaged);
    EXPECT_TRUE(load.rows.empty());
  }
}

TEST(SiteListFile, SaveRefusesMoreRowsThanTheCountHolds) {
  test::TempDataDir dir;
  const std::string path = dir.file(kSiteListFile);
  ASSERT_TRUE(SaveSiteList(path, {{"keep.example", "1", "1"}}));
  const SiteRows tooMany(static_cast<std::size_t>(kMaxSiteRows) + 1, SiteRow{"x", "0", "0"});
  std::string error;
  EXPECT_FALSE(SaveSiteList(path, tooMany, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(LoadSiteList(path).rows.size(), 1u);  // the old file stays
  EXPECT_FALSE(SaveSiteList(dir.file("no/such/dir/x.psy"), {}));
}

TEST(SiteCopyTexts, AllAndSelection) {
  const SiteRows rows{{"a.example", "57", "300"}, {"b.example/", "< 100000", "0"}};
  EXPECT_EQ(CopyAllText(rows),
            "URL, Rank\r\nhttp://a.example, 57\r\nhttp://b.example/, < 100000\r\n");
  EXPECT_EQ(CopyAllText({}), "URL, Rank\r\n");
  EXPECT_EQ(CopySelectionText(rows[1]), "URL: http://b.example/, Rank: < 100000");
  EXPECT_EQ(CopySelectionText({"odd%s.example", "-", "-"}), "URL: http://odd%s.example, Rank: -");
}

}  // namespace
}  // namespace ts::sitepop

namespace ts::sitepop {

TEST(SortSites, SiteOrderIsTheCaseInsensitiveCompareOnAnyText) {
  const std::vector<std::string> sites = {"b.example",
                                          "B.example",
                                          "Äpfel.example",
                                          "äpfel.example",
                                          "zeta.example",
                                          "Σ.example",
                                          "σ.example",
                                          "straße.example",
                                          "STRASSE.example",
                                          "",
                                          "a",
                                          "A",
                                          "\xf0\x9f\x98\x80.example",
                                          "\xee\x80\x80.example",
                                          "k.example",
                                          "\xe2\x84\xaa.example"};
  SiteRows rows;
  for (std::size_t i = 0; i < sites.size(); ++i) rows.push_back({sites[i], std::to_string(i), "0"});
  SiteRows expected = rows;
  std::stable_sort(expected.begin(), expected.end(), [](const SiteRow& a, const SiteRow& b) {
    return core::CompareNoCase(a.site, b.site) < 0;
  });
  SortSites(rows, kSortBySite);
  EXPECT_EQ(rows, expected);
}

}  // namespace ts::sitepop

namespace ts::sitepop {

namespace {

// The sort read literally: passes over neighbouring rows, exchanging those out of order, until
// a pass exchanges nothing.
void ReferenceSortSites(SiteRows& rows, int key) {
  const auto outOfOrder = [key](const SiteRow& a, const SiteRow& b) {
    if (key == kSortBySite) return core::CompareNoCase(a.site, b.site) > 0;
    if (key == kSortByRank) return SortValue(a.rank) > SortValue(b.rank);
    return SortValue(a.links) < SortValue(b.links);
  };
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
      if (outOfOrder(rows[i], rows[i + 1])) {
        std::swap(rows[i], rows[i + 1]);
        exchanged = true;
      }
  }
}

}  // namespace

// Few distinct keys, so that most rows tie and the order among equal rows shows.
TEST(SortSites, EveryKeyMatchesTheNeighbourPassesReadLiterally) {
  static const std::vector<std::string> kSites = {
      "a.example", "A.example", "b.example", "\xC3\xA4.example", "\xC3\x84.example", ""};
  static const std::vector<std::string> kValues = {"-", "0", "7", "12", "< 100000", "> 5"};
  std::mt19937 random(8);
  for (int round = 0; round < 3000; ++round) {
    SiteRows rows;
    const std::size_t n = random() % 20;
    for (std::size_t i = 0; i < n; ++i)
      rows.push_back({kSites[random() % kSites.size()], kValues[random() % kValues.size()],
                      kValues[random() % kValues.size()]});
    for (int key : {kSortByRank, kSortBySite, kSortByLinks}) {
      SiteRows sorted = rows, expected = rows;
      SortSites(sorted, key);
      ReferenceSortSites(expected, key);
      ASSERT_EQ(sorted, expected) << round << " key " << key;
    }
  }
}

}  // namespace ts::sitepop
