#include "pad/PadRules.h"

#include <gtest/gtest.h>

#include "core/FileIo.h"
#include "support/TestUtil.h"

namespace ts::pad {

namespace {

struct ParseCase {
  const char* name;
  std::string bytes;
  Entries entries;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParsePadFileTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParsePadFileTest, SplitsAtLineEndsAndCommas) {
  EXPECT_EQ(ParsePadFile(GetParam().bytes), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    PadFile, ParsePadFileTest,
    testing::Values(
        ParseCase{"Empty", "", {}},
        ParseCase{"CommaThenSpace", "a, b\r\n", {"a", " b"}},
        ParseCase{"BlankLines", "\r\n\r\none\r\n\r\n\n\rtwo\n\n", {"one", "two"}},
        ParseCase{"OnlySeparators", ",\r\n,,\n", {}},
        ParseCase{"NoFinalLineEnd", "x\r\ny", {"x", "y"}},
        ParseCase{"SpacesAndCaseKept", "  Mixed Case  \r\nmixed case\r\n",
                  {"  Mixed Case  ", "mixed case"}},
        ParseCase{"DuplicatesKept", "a\r\na\r\nA\r\n", {"a", "a", "A"}},
        ParseCase{"Utf8", "caf\xc3\xa9\r\n", {"caf\xc3\xa9"}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(PadFile, WritesEachEntryWithCrLf) {
  EXPECT_EQ(FormatPadFile({}), "");
  EXPECT_EQ(FormatPadFile({"a", "", " b"}), "a\r\n\r\n b\r\n");
}

TEST(PadFile, EmptyEntryAndCommaDoNotSurviveARoundTrip) {
  const Entries before = {"one", "", "red, green"};
  EXPECT_EQ(ParsePadFile(FormatPadFile(before)), (Entries{"one", "red", " green"}));
}

TEST(PadFile, SaveAndLoad) {
  test::TempDataDir dir;
  const std::string path = dir.file("mywords.txt");
  EXPECT_EQ(LoadPadFile(path), Entries{});  // no file: empty pad

  ASSERT_TRUE(SavePadFile(path, {"alpha", "Beta"}));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, "alpha\r\nBeta\r\n");
  EXPECT_EQ(LoadPadFile(path), (Entries{"alpha", "Beta"}));

  ASSERT_TRUE(SavePadFile(path, {}));
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, "");
}

TEST(PadFile, SaveIntoMissingDirectoryFails) {
  test::TempDataDir dir;
  EXPECT_FALSE(SavePadFile(dir.file("missing/mywords.txt"), {"a"}));
}

TEST(AddWord, IgnoresCaseAndTakesTheEmptyEntryOnce) {
  Entries entries = {"Keyword"};
  EXPECT_FALSE(AddWord(entries, "KEYWORD"));
  EXPECT_FALSE(AddWord(entries, "keyword"));
  EXPECT_TRUE(AddWord(entries, " keyword"));  // not trimmed, so not the same
  EXPECT_TRUE(AddWord(entries, ""));
  EXPECT_FALSE(AddWord(entries, ""));
  EXPECT_TRUE(AddWord(entries, "\xc3\x89t\xc3\xa9"));     // Été
  EXPECT_FALSE(AddWord(entries, "\xc3\xa9t\xc3\xa9"));    // été
  EXPECT_EQ(entries, (Entries{"Keyword", " keyword", "", "\xc3\x89t\xc3\xa9"}));
}

struct MoveCase {
  const char* name;
  bool down;
  Entries before;
  Entries selected;
  Entries after;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveTest : public testing::TestWithParam<MoveCase> {};

TEST_P(MoveTest, MovesTheSelection) {
  Entries entries = GetParam().before;
  if (GetParam().down)
    MoveDown(entries, GetParam().selected);
  else
    MoveUp(entries, GetParam().selected);
  EXPECT_EQ(entries, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    UpDown, MoveTest,
    testing::Values(
        MoveCase{"DownOne", true, {"a", "b", "c"}, {"a"}, {"b", "a", "c"}},
        MoveCase{"UpOne", false, {"a", "b", "c"}, {"c"}, {"a", "c", "b"}},
        MoveCase{"DownLastStays", true, {"a", "b", "c"}, {"c"}, {"a", "b", "c"}},
        MoveCase{"UpFirstStays", false, {"a", "b", "c"}, {"a"}, {"a", "b", "c"}},
        MoveCase{"DownBlockKeepsTogether", true, {"a", "b", "c", "d"}, {"b", "c"},
                 {"a", "d", "b", "c"}},
        MoveCase{"UpBlockKeepsTogether", false, {"a", "b", "c", "d"}, {"b", "c"},
                 {"b", "c", "a", "d"}},
        MoveCase{"DownBlockAtEndSplits", true, {"a", "b", "c"}, {"b", "c"}, {"a", "c", "b"}},
        MoveCase{"UpBlockAtStartSplits", false, {"a", "b", "c"}, {"a", "b"}, {"b", "a", "c"}},
        MoveCase{"DownGappedSelection", true, {"a", "b", "c", "d", "e"}, {"a", "c"},
                 {"b", "a", "d", "c", "e"}},
        MoveCase{"SelectionIgnoresCase", true, {"a", "B", "c"}, {"b"}, {"a", "c", "B"}},
        MoveCase{"NothingSelected", false, {"a", "b"}, {}, {"a", "b"}},
        MoveCase{"UnknownText", false, {"a", "b"}, {"zz"}, {"a", "b"}},
        MoveCase{"EmptyPad", true, {}, {"a"}, {}}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST(RemoveLastEqual, RemovesTheLastMatchIgnoringCase) {
  Entries entries = {"x", "a", "X", "b"};
  EXPECT_TRUE(RemoveLastEqual(entries, "x"));
  EXPECT_EQ(entries, (Entries{"x", "a", "b"}));
  EXPECT_FALSE(RemoveLastEqual(entries, "none"));
  EXPECT_EQ(entries, (Entries{"x", "a", "b"}));
}

TEST(MetaText, JoinsEveryEntryWithCommaSpace) {
  EXPECT_EQ(MetaText({"a", "b"}), "<META NAME=\"KEYWORDS\" CONTENT=\"a, b, \">");
  EXPECT_EQ(MetaText({}), "<META NAME=\"KEYWORDS\" CONTENT=\"\">");
}

TEST(MetaText, WritesMarkupCharactersAsReferences) {
  EXPECT_EQ(MetaText({"fish & chips", "<b>\"bold\"</b>", "it's"}),
            "<META NAME=\"KEYWORDS\" CONTENT=\"fish &amp; chips, "
            "&lt;b&gt;&quot;bold&quot;&lt;/b&gt;, it's, \">");
  EXPECT_EQ(EscapeHtml("&amp;"), "&amp;amp;");  // already escaped text is escaped again
}

TEST(CopyText, EachTextWithCrLf) {
  EXPECT_EQ(CopyText({"one", "two"}), "one\r\ntwo\r\n");
  EXPECT_EQ(CopyText({}), "");
}

}  // namespace

}  // namespace ts::pad
