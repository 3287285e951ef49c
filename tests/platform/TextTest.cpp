#include "platform/Text.h"

#include <gtest/gtest.h>

namespace ts {

TEST(StripTags, RemovesTagsAndEverythingAfterAnUnclosedOne) {
  struct Case { const char* in; const char* out; };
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

}  // namespace ts
