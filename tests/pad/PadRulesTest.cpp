#include "pad/PadRules.h"

#include <random>

#include <gtest/gtest.h>

#include "core/FileIo.h"
#include "core/Text.h"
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
    testing::Values(ParseCase{"Empty", "", {}},
                    ParseCase{"CommaThenSpace", "a, b\r\n", {"a", " b"}},
                    ParseCase{"BlankLines", "\r\n\r\none\r\n\r\n\n\rtwo\n\n", {"one", "two"}},
                    ParseCase{"OnlySeparators", ",\r\n,,\n", {}},
                    ParseCase{"NoFinalLineEnd", "x\r\ny", {"x", "y"}},
                    ParseCase{"SpacesAndCaseKept",
                              "  Mixed Case  \r\nmixed case\r\n",
                              {"  Mixed Case  ", "mixed case"}},
                    ParseCase{"DuplicatesKept", "a\r\na\r\nA\r\n", {"a", "a", "A"}},
                    ParseCase{"Utf8", "caf\xc3\xa9\r\n", {"caf\xc3\xa9"}},
                    // The earlier Windows program's 8-bit text, entry by entry.
                    ParseCase{"Windows1252",
                              "caf\xe9,na\xefve \x93quoted\x94\r\n\x80 5\r\nr\xc3\xa9sum\xc3\xa9",
                              {"caf\xc3\xa9", "na\xc3\xafve \xe2\x80\x9cquoted\xe2\x80\x9d",
                               "\xe2\x82\xac 5", "r\xc3\xa9sum\xc3\xa9"}}),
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
  ASSERT_TRUE(core::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, "alpha\r\nBeta\r\n");
  EXPECT_EQ(LoadPadFile(path), (Entries{"alpha", "Beta"}));

  ASSERT_TRUE(SavePadFile(path, {}));
  ASSERT_TRUE(core::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, "");
}

TEST(PadFile, WindowsTextIsWrittenBackAsItWasRead) {
  const std::string bytes = "caf\xe9\r\nr\xc3\xa9sum\xc3\xa9\r\nna\xefve\r\n";
  core::LegacyTexts legacy;
  Entries entries = ParsePadFile(bytes, nullptr, &legacy);
  EXPECT_EQ(FormatPadFile(entries, &legacy), bytes);
  // What the user adds is UTF-8; the entries read stay as they were, in their new order.
  std::swap(entries[0], entries[2]);
  entries.push_back("cr\xc3\xa8me");
  EXPECT_EQ(FormatPadFile(entries, &legacy),
            "na\xefve\r\nr\xc3\xa9sum\xc3\xa9\r\ncaf\xe9\r\ncr\xc3\xa8me\r\n");
  // The clipboard and the META tag get the text, never the file's bytes.
  EXPECT_EQ(CopyText({entries[2]}), "caf\xc3\xa9\r\n");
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
  EXPECT_TRUE(AddWord(entries, "\xc3\x89t\xc3\xa9"));   // Été
  EXPECT_FALSE(AddWord(entries, "\xc3\xa9t\xc3\xa9"));  // été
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
        MoveCase{
            "DownBlockKeepsTogether", true, {"a", "b", "c", "d"}, {"b", "c"}, {"a", "d", "b", "c"}},
        MoveCase{
            "UpBlockKeepsTogether", false, {"a", "b", "c", "d"}, {"b", "c"}, {"b", "c", "a", "d"}},
        MoveCase{"DownBlockAtEndSplits", true, {"a", "b", "c"}, {"b", "c"}, {"a", "c", "b"}},
        MoveCase{"UpBlockAtStartSplits", false, {"a", "b", "c"}, {"a", "b"}, {"b", "a", "c"}},
        MoveCase{"DownGappedSelection",
                 true,
                 {"a", "b", "c", "d", "e"},
                 {"a", "c"},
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

namespace ts::pad {

namespace {

// The rules read literally: one scan of the whole pad per selected text.
void ReferenceMoveDown(Entries& entries, const Entries& selected) {
  if (entries.empty()) return;
  const std::size_t last = entries.size() - 1;
  for (auto text = selected.rbegin(); text != selected.rend(); ++text)
    for (std::size_t i = last + 1; i-- > 0;)
      if (i < last && core::EqualsNoCase(entries[i], *text)) std::swap(entries[i], entries[i + 1]);
}
void ReferenceMoveUp(Entries& entries, const Entries& selected) {
  for (const std::string& text : selected)
    for (std::size_t j = 0; j < entries.size(); ++j)
      if (j > 0 && core::EqualsNoCase(entries[j], text)) std::swap(entries[j - 1], entries[j]);
}

// Pads with repeats in several letter cases, as a hand-edited pad file gives them, and
// selections of their rows.
struct Draw {
  Entries entries, selected;
};
Draw RandomDraw(std::mt19937& random) {
  static const Entries kWords = {"a", "A", "b", "B", "c", "ÄPFEL", "äpfel", "d", ""};
  Draw draw;
  const std::size_t n = random() % 12;
  for (std::size_t i = 0; i < n; ++i) draw.entries.push_back(kWords[random() % kWords.size()]);
  for (const std::string& entry : draw.entries)
    if (random() % 3 == 0) draw.selected.push_back(entry);
  return draw;
}

}  // namespace

TEST(FoldCase, EqualKeysExactlyWhenEqualIgnoringCase) {
  const Entries texts = {"",         "a",     "A",           "Straße",  "STRASSE", "strasse",
                         "ÄPFEL",    "äpfel", "Σίσυφος",     "ΣΊΣΥΦΟΣ", "σίσυφοσ", "İstanbul",
                         "istanbul", "ǅ",     "ǆ",           "Ǆ",       "ﬁ",       "fi",
                         "K",        "k",     "\xe2\x84\xaa" /* Kelvin sign */};
  for (const std::string& a : texts)
    for (const std::string& b : texts)
      EXPECT_EQ(core::FoldCase(a) == core::FoldCase(b), core::EqualsNoCase(a, b))
          << a << " / " << b;
}

TEST(PadBulkRules, MovesAndDeletesMatchTheRulesReadLiterally) {
  std::mt19937 random(21);
  for (int round = 0; round < 20000; ++round) {
    const Draw draw = RandomDraw(random);
    Entries down = draw.entries, expectedDown = draw.entries;
    MoveDown(down, draw.selected);
    ReferenceMoveDown(expectedDown, draw.selected);
    ASSERT_EQ(down, expectedDown) << round;
    Entries up = draw.entries, expectedUp = draw.entries;
    MoveUp(up, draw.selected);
    ReferenceMoveUp(expectedUp, draw.selected);
    ASSERT_EQ(up, expectedUp) << round;
    Entries removed = draw.entries, expectedRemoved = draw.entries;
    RemoveLastEqualEach(removed, draw.selected);
    for (const std::string& text : draw.selected) RemoveLastEqual(expectedRemoved, text);
    ASSERT_EQ(removed, expectedRemoved) << round;
    Entries added = draw.selected, expectedAdded = draw.selected;
    const std::size_t count = AddWords(added, draw.entries);
    std::size_t expectedCount = 0;
    for (const std::string& word : draw.entries)
      expectedCount += AddWord(expectedAdded, word) ? 1 : 0;
    ASSERT_EQ(added, expectedAdded) << round;
    ASSERT_EQ(count, expectedCount) << round;
  }
}

TEST(PadBulkRules, TheBiggestPadKeepsItsOrderAndItsDuplicates) {
  Entries pad;
  for (int i = 0; i < 100000; ++i) pad.push_back("phrase " + std::to_string(i));
  // Every other phrase again in capitals, and one new: only the new one is added.
  Entries words;
  for (int i = 0; i < 100000; i += 2) words.push_back("PHRASE " + std::to_string(i));
  words.push_back("new phrase");
  words.push_back("New Phrase");
  Entries added = pad;
  EXPECT_EQ(AddWords(added, words), 1u);
  EXPECT_EQ(added.back(), "new phrase");

  // The block of rows 10 ... 99,999 moves up one place; row 9 goes below it.
  const Entries block(pad.begin() + 10, pad.end());
  Entries up = pad;
  MoveUp(up, block);
  EXPECT_EQ(up[9], "phrase 10");
  EXPECT_EQ(up[99998], "phrase 99999");
  EXPECT_EQ(up[99999], "phrase 9");

  Entries remaining = pad;
  RemoveLastEqualEach(remaining, block);
  EXPECT_EQ(remaining, Entries(pad.begin(), pad.begin() + 10));
}

}  // namespace ts::pad

namespace ts::pad {

namespace {

// The rows to select after a move, read literally: for each selected text the pad holds, the
// first entry equal to it.
std::vector<int> ReferenceReselect(const Entries& entries, const Entries& selected) {
  std::vector<int> rows;
  for (const std::string& text : selected)
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (core::EqualsNoCase(entries[i], text)) {
        rows.push_back(static_cast<int>(i));
        break;
      }
  return rows;
}

struct RowMoveCase {
  const char* name;
  bool down;
  Entries entries;
  SelectedRows rows;
  Entries after;
  std::vector<int> reselect;
};
void PrintTo(const RowMoveCase& c, std::ostream* os) { *os << c.name; }

class RowMoveTest : public testing::TestWithParam<RowMoveCase> {};

TEST_P(RowMoveTest, MovesTheRowsTextsAndNamesTheRowsToSelect) {
  const RowMoveCase& c = GetParam();
  Entries entries = c.entries;
  const std::vector<int> reselect = c.down ? MoveDown(entries, c.rows) : MoveUp(entries, c.rows);
  EXPECT_EQ(entries, c.after);
  EXPECT_EQ(reselect, c.reselect);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowMoveTest,
    testing::Values(
        RowMoveCase{"DownBlockInTheMiddle",
                    true,
                    {"a", "b", "c", "d"},
                    {1, 2},
                    {"a", "d", "b", "c"},
                    {2, 3}},
        RowMoveCase{"DownBlockAtTheEnd", true, {"a", "b", "c"}, {1, 2}, {"a", "c", "b"}, {2, 1}},
        RowMoveCase{"UpBlockAtTheStart", false, {"a", "b", "c"}, {0, 1}, {"b", "a", "c"}, {1, 0}},
        RowMoveCase{"UpWholePad", false, {"a", "b", "c"}, {0, 1, 2}, {"b", "c", "a"}, {2, 0, 1}},
        RowMoveCase{"DownLastStays", true, {"a", "b", "c"}, {2}, {"a", "b", "c"}, {2}},
        // A row's text stands for every entry equal to it, and the first of them is selected.
        RowMoveCase{
            "UpTextInTwoCases", false, {"a", "B", "A", "c"}, {2}, {"a", "A", "B", "c"}, {0}},
        RowMoveCase{
            "DownTextInTwoCases", true, {"x", "A", "y", "a"}, {1}, {"x", "y", "A", "a"}, {2}},
        RowMoveCase{"NothingSelected", false, {"a", "b"}, {}, {"a", "b"}, {}},
        RowMoveCase{"RowsOutsideThePad", true, {"a", "b"}, {-1, 2}, {"a", "b"}, {}}),
    [](const testing::TestParamInfo<RowMoveCase>& info) { return std::string(info.param.name); });

TEST(PadBulkRules, RowsActAsTheirTexts) {
  static const Entries kWords = {"a", "A", "b", "B", "c", "ÄPFEL", "äpfel", "d", ""};
  std::mt19937 random(34);
  for (int round = 0; round < 20000; ++round) {
    Entries entries;
    const std::size_t n = random() % 12;
    for (std::size_t i = 0; i < n; ++i) entries.push_back(kWords[random() % kWords.size()]);
    SelectedRows rows;
    Entries texts;
    for (std::size_t i = 0; i < n; ++i)
      if (random() % 3 == 0) {
        rows.push_back(static_cast<int>(i));
        texts.push_back(entries[i]);
      }

    Entries byRows = entries, byTexts = entries;
    const std::vector<int> downRows = MoveDown(byRows, rows);
    ASSERT_EQ(MoveDown(byTexts, texts), downRows) << round;
    ASSERT_EQ(byRows, byTexts) << round;
    ASSERT_EQ(downRows, ReferenceReselect(byRows, texts)) << round;

    byRows = byTexts = entries;
    const std::vector<int> upRows = MoveUp(byRows, rows);
    ASSERT_EQ(MoveUp(byTexts, texts), upRows) << round;
    ASSERT_EQ(byRows, byTexts) << round;
    ASSERT_EQ(upRows, ReferenceReselect(byRows, texts)) << round;

    byRows = byTexts = entries;
    RemoveLastEqualEach(byRows, rows);
    RemoveLastEqualEach(byTexts, texts);
    ASSERT_EQ(byRows, byTexts) << round;
  }
}

}  // namespace

}  // namespace ts::pad
