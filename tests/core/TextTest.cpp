#include "core/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace ts::core {

TEST(StripTags, RemovesTagsAndEverythingAfterAnUnclosedOne) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (Case c : {Case{"a<b>c</b>d", "acd"}, Case{"<x>", ""}, Case{"plain", "plain"},
                 Case{"a<b c=\">\">d", "a\">d"}, Case{"keep<unclosed tail", "keep"},
                 Case{"x>y", "x>y"}, Case{"", ""}})
    EXPECT_EQ(StripTags(c.in), c.out) << c.in;
}

TEST(Text, TrimReplaceAndIntegers) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(ReplaceAll("a&amp;b&amp;", "&amp;", "&"), "a&b&");
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReadLeadingInt("  -12x"), -12);
  EXPECT_EQ(ReadLeadingInt("x"), 0);
  EXPECT_EQ(ReadLeadingInt("99999999999"), 2147483647);
  int v = 0;
  EXPECT_TRUE(ParseInt(" 5000 ", v));
  EXPECT_EQ(v, 5000);
  EXPECT_FALSE(ParseInt("12a", v));
  EXPECT_FALSE(ParseInt("", v));
  EXPECT_FALSE(ParseInt("3000000000", v));
  EXPECT_TRUE(EqualsNoCase("Ärger", "äRGER"));
  EXPECT_EQ(EncodeQueryValue("Az09-_.~ /+&=?#%\xFF"), "Az09-_.~%20%2F%2B%26%3D%3F%23%25%FF");
}

TEST(Text, FindAcrossBlocks) {
  // Needles at every offset of a text longer than the sixteen-byte blocks, and near misses.
  const std::string filler(40, 'x');
  for (const std::string needle : {"</a>", "&nbsp;", "<a", "ab", "</table>", "|"}) {
    for (std::size_t at = 0; at <= filler.size(); ++at) {
      std::string text = filler;
      text.insert(at, needle);
      EXPECT_EQ(Find(text, needle), at) << needle << " at " << at;
      EXPECT_EQ(Find(text, needle, at + 1), std::string::npos) << needle << " at " << at;
    }
  }
  EXPECT_EQ(Find(std::string(20, '<') + "<ax" + std::string(20, '>'), "<a>"), std::string::npos);
  EXPECT_EQ(Find(std::string(20, 'y') + "</b></a>", "</a>"), 24u);
  EXPECT_EQ(Find("ab", "abc"), std::string::npos);
  EXPECT_EQ(Find("abc", "", 3), 3u);
  EXPECT_EQ(Find("abc", "c", 4), std::string::npos);
}

TEST(Text, ReplaceAllIsOnePassLeftToRight) {
  struct Case {
    const char* in;
    const char* from;
    const char* to;
    const char* out;
  };
  for (Case c :
       {Case{"a&amp;b&amp;", "&amp;", "&", "a&b&"}, Case{"aaa", "aa", "b", "ba"},
        Case{"</a>x</a></a>", "</a>", "|-|", "|-|x|-||-|"}, Case{"none", "zz", "y", "none"},
        Case{"xyx", "x", "", "y"}, Case{"ab", "b", "bbb", "abbb"}, Case{"", "a", "b", ""},
        Case{"&amp;amp;", "&amp;", "&", "&amp;"}, Case{"abc", "", "z", "abc"},
        Case{"Show AllShow All Refinements Refinements", "Show All Refinements", "",
             "Show All Refinements"}})
    EXPECT_EQ(ReplaceAll(c.in, c.from, c.to), c.out) << c.in << " " << c.from;
}

TEST(Text, CutAtCharacterNeverSplitsAUtf8Sequence) {
  const std::string euro = "\xE2\x82\xAC";       // three bytes
  const std::string emoji = "\xF0\x9F\x98\x80";  // four bytes
  struct Case {
    std::string text;
    std::size_t most;
    std::string kept;
  } cases[] = {
      {"abc", 5, "abc"},
      {"abc", 3, "abc"},
      {"abc", 2, "ab"},
      {"ab" + euro, 4, "ab"},
      {"ab" + euro, 5, "ab" + euro},
      {euro + euro, 5, euro},
      {"a" + emoji + "b", 4, "a"},
      {"a" + emoji + "b", 5, "a" + emoji},
      {emoji, 3, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CutAtCharacter(c.text, c.most), c.kept) << c.text << " " << c.most;
}

TEST(Text, RemoveChars) {
  struct Case {
    const char* in;
    const char* chars;
    const char* out;
  };
  for (Case c : {Case{"a\nb\r\tc", "\n\r\t", "abc"}, Case{"\n\n", "\n", ""}, Case{"abc", "", "abc"},
                 Case{"abcdef", "fedcb", "a"}, Case{"a-b_c.d", "-_.", "abcd"}, Case{"", "x", ""},
                 Case{"1,234#", ",#", "1234"}, Case{"\xC2\xA0x\xA0", "\xA0", "\xC2x"}})
    EXPECT_EQ(RemoveChars(c.in, c.chars), c.out) << c.in;
}

}  // namespace ts::core
