#include "core/Text.h"

#include "core/Scan.h"

#include "../support/PlainText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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

TEST(Text, ReplaceAllInPlaceAndAppendReplaced) {
  struct Case { const char* in; const char* from; const char* to; const char* out; };
  for (Case c : {Case{"a&amp;b&amp;", "&amp;", "&", "a&b&"}, Case{"aaa", "aa", "b", "ba"},
                 Case{"</a>x</a></a>", "</a>", "|-|", "|-|x|-||-|"}, Case{"none", "zz", "y", "none"},
                 Case{"xyx", "x", "", "y"}, Case{"ab", "b", "bbb", "abbb"}, Case{"", "a", "b", ""},
                 Case{"&amp;amp;", "&amp;", "&", "&amp;"}, Case{"abc", "", "z", "abc"}}) {
    std::string text = c.in;
    ReplaceAllInPlace(text, c.from, c.to);
    EXPECT_EQ(text, c.out) << c.in << " " << c.from;
    std::string appended = "-|";
    AppendReplaced(appended, c.in, c.from, c.to);
    EXPECT_EQ(appended, std::string("-|") + c.out) << c.in << " " << c.from;
    EXPECT_EQ(ReplaceAll(c.in, c.from, c.to), c.out) << c.in << " " << c.from;
  }
}

TEST(Text, KernelsFollowTheEnvironment) {
  const char* forced = std::getenv("TS_KERNELS");
  if (forced && std::string_view(forced) == "baseline") {
    EXPECT_EQ(TextKernels(), "baseline");
  }
  EXPECT_TRUE(TextKernels() == "baseline" || TextKernels() == "avx2");
}

TEST(Text, RemoveCharsInPlace) {
  struct Case { const char* in; const char* chars; const char* out; };
  for (Case c : {Case{"a\nb\r\tc", "\n\r\t", "abc"}, Case{"\n\n", "\n", ""}, Case{"abc", "", "abc"},
                 Case{"abcdef", "fedcb", "a"}, Case{"a-b_c.d", "-_.", "abcd"}, Case{"", "x", ""}}) {
    std::string text = c.in;
    RemoveCharsInPlace(text, c.chars);
    EXPECT_EQ(text, c.out) << c.in;
    EXPECT_EQ(RemoveChars(c.in, c.chars), c.out) << c.in;
  }
}

// Texts long enough that runs, tags, markers and the closing text cross the 16- and 64-byte
// blocks, with tags left open, stray ">"s and the closing text broken by line breaks and tags.
std::vector<std::string> PageLikeTexts() {
  std::vector<std::string> texts = {"a<b>c</b>d", "<x>", "plain", "a<b c=\">\">d", "keep<unclosed tail",
                                    "x>y", "", "a\n<b\n>c\td\r", "\t\t<\n>\n", "for now -LSK -->",
                                    "for now -LSK --\n>", "for now<b> -LSK --></b>-->"};
  const char* const pieces[] = {"<td>", "\n", "</a>", "&amp;", "\t", "<a href=\"/x\">", "\r", ">",
                                "|", "for now -LSK -->", "for now -LSK\n -->", "<b>for now -LSK -->"};
  for (int round = 0; round < 3; ++round) {
    std::string page;
    for (int i = 0; i < 500; ++i)
      page += std::string(static_cast<std::size_t>((i * 7 + round) % 41), static_cast<char>('a' + i % 26)) +
              pieces[(i * (round + 1)) % std::size(pieces)];
    texts.push_back(page);
    texts.push_back(page + "<never closed\n");
    texts.push_back(page.substr(0, 1001 + static_cast<std::size_t>(round)));
  }
  return texts;
}

TEST(Text, StripTagsRemoveCharsMatchesThePassesItReplaces) {
  // Up to sixteen ASCII chars whose low four bits differ take the wide path; the others, two
  // that share those bits or a byte from 0x80 up, the byte-at-a-time one.
  for (const char* chars : {"\n\r\t", "\n", "", "\n\r\t|", "\n\r\t|a", "a>", "abcdefghijklmno",
                            "\n\x1a", "\xa0\n"}) {
    for (const std::string& in : PageLikeTexts()) {
      const std::string expected = plain::RemoveChars(plain::StripTags(in), chars);
      std::string text = in;
      StripTagsRemoveCharsInPlace(text, chars);
      EXPECT_EQ(text, expected) << chars << " " << in.substr(0, 40);
      std::string removed = in;
      RemoveCharsInPlace(removed, chars);
      EXPECT_EQ(removed, plain::RemoveChars(in, chars)) << chars << " " << in.substr(0, 40);
    }
  }
  EXPECT_EQ(StripTags("a<b>c"), "ac");
}

TEST(Text, CutStripTakesOutTheClosingTextAsAPassBetweenWould) {
  // The closing text goes where it stood whole after the strip, before the chars went; a
  // closing text that can overlap itself takes the pass-by-pass way.
  for (const char* closing : {"for now -LSK -->", "-->", "a>a>"}) {
    for (const std::string& in : PageLikeTexts()) {
      for (std::size_t begin : {std::size_t{0}, std::size_t{3}, in.size() / 3}) {
        const std::size_t end = in.size() - in.size() / 5;
        if (begin > end) continue;
        const std::string expected =
            "-|" + plain::RemoveChars(plain::ReplaceAll(plain::StripTags(in.substr(begin, end - begin)), closing, ""),
                                     "\n\r\t");
        std::string text = in;
        CutStripTagsRemoveChars(text, begin, end, "-|", "\n\r\t", closing);
        EXPECT_EQ(text, expected) << closing << " " << begin << " " << in.substr(0, 40);
      }
    }
  }
}

TEST(Text, OverwriteAndCutReplace) {
  for (const std::string& in : PageLikeTexts()) {
    std::string text = in;
    OverwriteAll(text, 2, text.size() - text.size() / 4, "</a>", "|-|\n");
    const std::size_t end = in.size() - in.size() / 4;
    const std::string expected = in.size() < 2 ? in
        : in.substr(0, 2) + plain::ReplaceAll(in.substr(2, end - 2), "</a>", "|-|\n") + in.substr(end);
    EXPECT_EQ(text, expected) << in.substr(0, 40);

    std::string cut = in;
    const bool replaced = CutReplacedInPlace(cut, 5, in.size(), "-|", "for now -LSK -->", "");
    if (in.size() >= 5 && in.find("for now -LSK -->", 5) != std::string::npos) {
      EXPECT_TRUE(replaced);
      EXPECT_EQ(cut, "-|" + plain::ReplaceAll(in.substr(5), "for now -LSK -->", ""));
    } else {
      EXPECT_FALSE(replaced);
      EXPECT_EQ(cut, in);  // nothing to replace: nothing moved, the cut is the caller's
    }
  }
}

TEST(Text, FindWhereMostBlocksHoldCandidates) {
  // "<td>" and "</b>" share "</a>"'s first and last bytes, so the searcher soon changes its
  // filter: to the "/a" alone when only "</a>" has it, to all four bytes when "</ay" has it
  // too. Matches before and after the change are found all the same, and the few "/a>"s are
  // not taken for one.
  for (const char* other : {"</b>yz", "</ayz"}) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += i % 2 ? "<td>x" : i % 100 ? other : "/a>x";
    for (std::size_t at : {std::size_t{5}, std::size_t{700}, text.size() / 2, text.size() - 3}) {
      std::string withMarker = text;
      withMarker.insert(at, "</a>");
      for (std::size_t from : {std::size_t{0}, at, at + 1}) {
        EXPECT_EQ(Find(withMarker, "</a>", from), withMarker.find("</a>", from)) << other << at << " " << from;
      }
      EXPECT_EQ(ReplaceAll(withMarker, "</a>", "|"), plain::ReplaceAll(withMarker, "</a>", "|")) << other;
    }
  }
}

TEST(Text, BytePlacesListsEveryPlaceInOrder) {
  // Blocks with none, one and all 64 bytes wanted, batches with none at all, and texts that end
  // in the middle of a block.
  std::string mixed;
  for (int i = 0; i < 9000; ++i) mixed += i % 97 == 0 ? '&' : i % 13 == 0 ? '|' : 'x';
  const std::string texts[] = {"", "|", "a&b|", std::string(5000, '|'), std::string(4100, 'x') + "|&",
                               mixed, mixed.substr(0, 4099) + std::string(130, '&')};
  for (const std::string& text : texts) {
    for (std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{70}}) {
      std::vector<std::uint32_t> expected, listed;
      for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] == '|' || text[i] == '&') expected.push_back(static_cast<std::uint32_t>(i));
      BytePlaces places(text, from, '|', '&');
      for (BytePlaces::Batch batch = places.Next(); !batch.empty(); batch = places.Next())
        listed.insert(listed.end(), batch.begin, batch.end);
      EXPECT_EQ(listed, expected) << text.size() << " from " << from;
    }
  }
}

}  // namespace ts
