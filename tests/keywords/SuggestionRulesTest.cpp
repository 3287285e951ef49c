#include "keywords/SuggestionRules.h"

#include <gtest/gtest.h>

#include <random>

#include "keywords/Engines.h"
#include "net/NetTexts.h"
#include "support/PlainRules.h"

namespace ts::keywords {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;  // phrase, count

Rows RowsOf(const KeywordResults& r) {
  Rows rows;
  for (std::size_t i = 0; i < r.words.size(); ++i) rows.emplace_back(r.words[i], r.counts.at(i));
  return rows;
}

const std::string kOvertureUrl = SuggestionAddress(kOverture, false, false, "camera");
const std::string kOvertureUkUrl = SuggestionAddress(kOvertureUk, true, false, "camera");
const std::string kSecureUrl = SuggestionAddress(kOverture, false, true, "camera");
const std::string kLycosUrl = SuggestionAddress(kLycos, false, false, "camera");
const std::string kTeomaUrl = SuggestionAddress(kTeoma, false, false, "camera");

struct PageCase {
  const char* name;
  std::string url;
  std::string page;
  SuggestionOutcome outcome;
  Rows rows;
};

std::string Big(char c, std::size_t n) { return std::string(n, c); }

std::vector<PageCase> PageCases() {
  // The engine separates its fields with non-breaking spaces; the head before the first
  // one is dropped.
  const std::string overtureHead = "<html><table><tr><td><font>Search Term</font>&nbsp;</td></tr>";
  const std::string secureHead = "<html><table><tr><td><font>Search Term</font></td></tr>";
  return {
      {"overture_two_rows",
       kOvertureUrl,
       overtureHead + "<tr><td>1,234</td><td>&nbsp;<a href=x>digital camera</a>&nbsp;</td></tr>\n"
                      "<tr><td>\t56</td><td>&nbsp;camera &amp; lens&nbsp;</td></tr></table>tail",
       SuggestionOutcome::Results,
       {{"digital camera", "1,234"}, {"camera & lens", "56"}}},
      {"overture_uk_host_same_rule",
       kOvertureUkUrl,
       overtureHead + "<tr><td>7<td>&nbsp;tripod</table>",
       SuggestionOutcome::Results,
       {{"tripod", "7"}}},
      {"overture_no_table_end_empty_list",
       kOvertureUrl,
       overtureHead + "<tr><td>7<td>&nbsp;tripod",
       SuggestionOutcome::Results,
       {}},
      {"overture_no_marker",
       kOvertureUrl,
       "<html>nothing here</html>",
       SuggestionOutcome::NoSuggestions,
       {}},
      {"overture_unavailable",
       kOvertureUrl,
       overtureHead + "That feature of Overture is currently not available.</table>",
       SuggestionOutcome::ToolDown,
       {}},
      {"overture_secure_cells",
       kSecureUrl,
       secureHead + "<tr><td align=right>12<td>zoom lens<tr><td align=right>3<td>flash</table>",
       SuggestionOutcome::Results,
       {{"zoom lens", "12"}, {"flash", "3"}}},
      {"overture_cells_ignored_on_plain_address",
       kOvertureUrl,
       secureHead + "<tr><td align=right>12<td>zoom lens</table>",
       SuggestionOutcome::Results,
       {}},
      {"overture_marker_at_very_end",
       kOvertureUrl,
       "<html>Search Term</font>",
       SuggestionOutcome::Results,
       {}},
      {"overture_dots_trimmed",
       kOvertureUrl,
       overtureHead + "<td>..5..<td>&nbsp;.lens.</table>",
       SuggestionOutcome::Results,
       {{"lens", "5"}}},
      {"lycos_two_links",
       kLycosUrl,
       "<div class=\"refinebox\"><table><tr><td><a href=1>digital cameras</a></td>"
       "<td><a href=2>camera reviews</a></td></tr></table>",
       SuggestionOutcome::Results,
       {{"digital cameras", "-"}, {"camera reviews", "-"}}},
      {"lycos_comma_between_links",
       kLycosUrl,
       "refinebox\"><a>digital cameras</a>, <a>camera reviews</a></table>",
       SuggestionOutcome::Results,
       {{"digital cameras", "-"}, {", camera reviews", "-"}}},
      {"lycos_second_marker",
       kLycosUrl,
       "refinebox\" class=\"ls\"><a>tripods</a>&nbsp;</table>",
       SuggestionOutcome::Results,
       {{"tripods", "-"}}},
      {"lycos_third_marker_and_entities",
       kLycosUrl,
       "NARROW YOUR SEARCH:<a>sun&amp;moon</a><a>a&nbsp;b</a></table>",
       SuggestionOutcome::Results,
       {{"sun&moon", "-"}, {"a b", "-"}}},
      {"lycos_brackets_skipped",
       kLycosUrl,
       "refinebox\"><a>[</a><a>lens</a><a>]</a></table>",
       SuggestionOutcome::Results,
       {{"lens", "-"}}},
      {"lycos_no_table_end",
       kLycosUrl,
       "refinebox\"><a>lens</a>",
       SuggestionOutcome::NoSuggestions,
       {}},
      {"lycos_no_marker", kLycosUrl, "<table></table>", SuggestionOutcome::NoSuggestions, {}},
      {"lycos_unclosed_tag_swallows_rest",
       kLycosUrl,
       "refinebox\"><a>lens</a> <i flash</a></table>",
       SuggestionOutcome::Results,
       {{"lens", "-"}}},
      {"lycos_long_phrase_cut",
       kLycosUrl,
       "refinebox\"><a>" + Big('x', 300) + "</a></table>",
       SuggestionOutcome::Results,
       {{Big('x', 254), "-"}}},
      {"lycos_phrase_of_255_kept",
       kLycosUrl,
       "refinebox\"><a>" + Big('y', 255) + "</a></table>",
       SuggestionOutcome::Results,
       {{Big('y', 255), "-"}}},
      {"teoma_refinements",
       kTeomaUrl,
       "<img src=resultsSectionHeadRefineText.gif><div class=\"txtBox\"><a>lens caps</a>"
       "<!-- x> for now -LSK --><a>Show All Refinements</a><a>tripods</a></div><table>",
       SuggestionOutcome::Results,
       {{"lens caps", "-"}, {"tripods", "-"}}},
      {"teoma_box_after_block",
       kTeomaUrl,
       "resultsSectionHeadRefineText.gif<a>x</a><table><div class=\"txtBox\"><a>y</a>",
       SuggestionOutcome::NoSuggestions,
       {}},
      {"teoma_no_table",
       kTeomaUrl,
       "resultsSectionHeadRefineText.gif<div class=\"txtBox\"><a>y</a>",
       SuggestionOutcome::NoSuggestions,
       {}},
      {"teoma_no_marker",
       kTeomaUrl,
       "<div class=\"txtBox\"><a>y</a><table>",
       SuggestionOutcome::NoSuggestions,
       {}},
      {"unknown_host_not_parsed",
       "http://elsewhere.example/?q=lycos.example",
       "refinebox\"><a>lens</a></table>",
       SuggestionOutcome::NotParsed,
       {}},
      {"keyword_naming_an_engine_keeps_rule",
       SuggestionAddress(kTeoma, false, false, "inventory lycos.example"),
       "resultsSectionHeadRefineText.gif<div class=\"txtBox\"><a>y</a><table>",
       SuggestionOutcome::Results,
       {{"y", "-"}}},
      // Entities and the comment are read after the tags, line breaks and tabs are gone (or,
      // for the comment, before those go), whatever stood between their bytes.
      {"teoma_entities_across_line_breaks_comment_not",
       kTeomaUrl,
       "resultsSectionHeadRefineText.gif<div class=\"txtBox\"><a>sun &am\np; moon</a>"
       "<a>x&\tnbsp;y</a>for now -LSK\n --><a>z</a><table>",
       SuggestionOutcome::Results,
       {{"sun & moon", "-"}, {"x y", "-"}, {"for now -LSK -->z", "-"}}},
      {"teoma_comment_after_stray_closers_and_tags",
       kTeomaUrl,
       "resultsSectionHeadRefineText.gif<div class=\"txtBox\"><a>a</a>x>for now -LSK -->"
       "<b>for now -LSK --></b>><a>b</a><table>",
       SuggestionOutcome::Results,
       {{"a", "-"}, {"x>>b", "-"}}},
      {"lycos_entities_decoded_once",
       kLycosUrl,
       "refinebox\"><a>a&amp;nbsp;b</a><a>c&amp;amp;d</a><a>e&\nnbsp;f</a></table>",
       SuggestionOutcome::Results,
       {{"a b", "-"}, {"c&amp;d", "-"}, {"e f", "-"}}},
      {"overture_only_amp_decoded",
       kOvertureUrl,
       "<td>Search Term</font>&nbsp;<td>3</td><td>&nbsp;a&amp;nbsp;b&amp;amp;c</td></table>",
       SuggestionOutcome::Results,
       {{"a&nbsp;b&amp;c", "3"}}},
      {"overture_count_of_dots_only",
       kOvertureUrl,
       "<td>Search Term</font>&nbsp;<td>...</td><td>&nbsp;lens</td></table>",
       SuggestionOutcome::Results,
       {{"lens", ""}}},
      {"empty_page_lycos", kLycosUrl, "", SuggestionOutcome::NoSuggestions, {}},
      {"binary_page_overture",
       kOvertureUrl,
       std::string("Search Term</font>\0\xff<\x01|", 23),
       SuggestionOutcome::Results,
       {}},
  };
}

class PageRules : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageRules, GiveTheDefinedOutcome) {
  const PageCase& c = GetParam();
  KeywordResults results;
  EXPECT_EQ(ReadSuggestionPage(c.url, c.page, results), c.outcome);
  EXPECT_EQ(RowsOf(results), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Engines, PageRules, ::testing::ValuesIn(PageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SuggestionPage, ChoosesRuleByHostInOrder) {
  EXPECT_EQ(ChooseEngineRule(kLycosUrl), EngineRule::Lycos);
  EXPECT_EQ(ChooseEngineRule(kOvertureUrl), EngineRule::Overture);
  EXPECT_EQ(ChooseEngineRule(kOvertureUkUrl), EngineRule::Overture);
  EXPECT_EQ(ChooseEngineRule(kSecureUrl), EngineRule::Overture);
  EXPECT_EQ(ChooseEngineRule(kTeomaUrl), EngineRule::Teoma);
  EXPECT_EQ(ChooseEngineRule("http://inventory.lycos.example/"), EngineRule::Lycos);
}

TEST(SuggestionPage, AHostTheUserSetIsReadByTheEnginesPath) {
  const struct {
    const char* engine;
    bool uk;
    bool backup;
    EngineRule rule;
  } cases[] = {
      {kOverture, false, false, EngineRule::Overture},
      {kOvertureUk, true, false, EngineRule::Overture},
      {kOverture, false, true, EngineRule::Overture},
      {kLycos, false, false, EngineRule::Lycos},
      {kTeoma, false, false, EngineRule::Teoma},
  };
  for (const auto& c : cases) {
    const std::string url =
        SuggestionAddress(c.engine, c.uk, c.backup, "camera", "mirror.test:8080");
    EXPECT_EQ(url.find("mirror.test:8080/"), url.find("://") + 3) << url;
    EXPECT_EQ(ChooseEngineRule(url), c.rule) << url;
  }
  // A keyword cannot make a path of its own: it is in the query, encoded.
  EXPECT_EQ(ChooseEngineRule("http://mirror.test/other?q=/main/default.asp"), EngineRule::None);
  EXPECT_EQ(ChooseEngineRule(SuggestionAddress(kLycos, false, false, "/search?", "mirror.test")),
            EngineRule::Lycos);
}

struct PairCase {
  const char* name;
  std::string text;
  Rows rows;
};

class Pairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(Pairs, SplitAndClean) {
  std::vector<std::string> words{"old"}, counts{"old"};
  ExtractPairs(GetParam().text, words, counts);
  Rows rows;
  for (std::size_t i = 0; i < words.size(); ++i) rows.emplace_back(words[i], counts[i]);
  EXPECT_EQ(rows, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    ExtractPairs, Pairs,
    ::testing::ValuesIn(std::vector<PairCase>{
        {"empty", "", {}},
        {"no_bar", "just text", {}},
        {"last_phrase_without_bar", "3|lens", {{"lens", "3"}}},
        {"trailing_bar", "3|lens|", {{"lens", "3"}}},
        {"empty_count_skipped", "|lens|4|flash", {{"flash", "4"}}},
        {"empty_phrase_skipped", "3||4|flash", {{"flash", "4"}}},
        {"blank_phrase_skipped", "3| \t |4|flash", {{"flash", "4"}}},
        {"trim_spaces_then_dots", " .12. | .lens. ", {{"lens", "12"}}},
        {"dot_inside_space_kept", "1|. lens .", {{" lens ", "1"}}},
        {"nbsp_trimmed_utf8_and_byte", "1|\xC2\xA0lens\xA0", {{"lens", "1"}}},
        {"accent_ending_in_a0_kept", "1|voil\xC3\xA0", {{"voil\xC3\xA0", "1"}}},
        {"long_count_cut", std::string(300, '9') + "|lens", {{"lens", std::string(254, '9')}}},
        {"brackets", "-|[|-|]|-|x", {{"x", "-"}}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// Pages put together at random from the engines' markers, pieces of them, tags, entities,
// separators, white space, non-breaking spaces and long runs, most of them holding an
// engine's markers in its order (skeleton) so that they reach the split.
std::string GeneratedPage(std::mt19937& random, const std::vector<std::string>& skeleton) {
  static const std::vector<std::string> pieces = {"Search Term</font>",
                                                  "</table>",
                                                  "&nbsp;",
                                                  "<td align=right>",
                                                  "<td>",
                                                  "refinebox\">",
                                                  "refinebox\" class=\"ls\">",
                                                  "NARROW YOUR SEARCH:",
                                                  "resultsSectionHeadRefineText.gif",
                                                  "<table",
                                                  "<div class=\"txtBox\">",
                                                  "Show All Refinements",
                                                  "for now -LSK -->",
                                                  "</a>",
                                                  "&amp;",
                                                  "|",
                                                  "|-|",
                                                  "<",
                                                  ">",
                                                  "<a href=\"/x?a=1&amp;b=2\">",
                                                  "<b>",
                                                  "</b>",
                                                  "\n",
                                                  "\r",
                                                  "\t",
                                                  " ",
                                                  ".",
                                                  "..",
                                                  "[",
                                                  "]",
                                                  "\xC2\xA0",
                                                  "\xA0",
                                                  "\xC3",
                                                  "\xC3\xA0",
                                                  "\xE2\x82",
                                                  "digital camera",
                                                  "lens",
                                                  "1,234",
                                                  "56",
                                                  "&am",
                                                  "p;",
                                                  "nbsp;",
                                                  "&",
                                                  "Search Term",
                                                  "</tab",
                                                  "le>",
                                                  "for now -LSK --",
                                                  "Show All",
                                                  " Refinements",
                                                  "</",
                                                  "a>",
                                                  "Search Term</font>&nbsp;"};
  static const std::string unavailable = "That feature of Overture is currently not available.";
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 25), roll(0, 99);
  std::string page;
  const auto stretch = [&] {
    for (int n = length(random); n > 0; --n) {
      const int r = roll(random);
      if (r == 0)
        page += unavailable;
      else if (r == 1)
        page += std::string(240 + static_cast<std::size_t>(length(random)), 'x');
      else
        page += pieces[piece(random)];
    }
  };
  stretch();
  for (const std::string& marker : skeleton) {
    if (roll(random) < 85) page += marker;
    stretch();
  }
  return page;
}

plain::Outcome PlainOutcome(SuggestionOutcome outcome) {
  switch (outcome) {
    case SuggestionOutcome::NoSuggestions: return plain::Outcome::NoSuggestions;
    case SuggestionOutcome::ToolDown: return plain::Outcome::ToolDown;
    default: return plain::Outcome::Results;
  }
}

TEST(SuggestionPage, EveryRuleReadsGeneratedPagesAsTheReferenceDoes) {
  const std::vector<std::string> overture = {"Search Term</font>", "&nbsp;", "</table>"};
  const struct {
    std::string url;
    plain::Rule rule;
    bool secure;
    std::vector<std::string> skeleton;
  } engines[] = {
      {kOvertureUrl, plain::Rule::Overture, false, overture},
      {kOvertureUkUrl, plain::Rule::Overture, false, overture},
      {kSecureUrl,
       plain::Rule::Overture,
       true,
       {"Search Term</font>", "<td align=right>", "<td>", "</table>"}},
      {kLycosUrl, plain::Rule::Lycos, false, {"refinebox\">", "</a>", "</table>"}},
      {kLycosUrl, plain::Rule::Lycos, false, {"NARROW YOUR SEARCH:", "</a>", "</table>"}},
      {kTeomaUrl,
       plain::Rule::Teoma,
       false,
       {"resultsSectionHeadRefineText.gif", "<div class=\"txtBox\">", "</a>", "for now -LSK -->",
        "<table"}}};
  std::mt19937 random(20261219);
  for (const auto& engine : engines) {
    int withRows = 0;
    for (int i = 0; i < 10000; ++i) {
      const std::string page = GeneratedPage(random, engine.skeleton);
      KeywordResults results;
      plain::Reading read;
      read.outcome = PlainOutcome(ReadSuggestionPage(engine.url, page, results));
      read.rows = RowsOf(results);
      withRows += !read.rows.empty();
      ASSERT_EQ(read, plain::Read(engine.rule, page, engine.secure)) << engine.url << "\n" << page;
    }
    // The pages reach the split, not only the missing-marker answers.
    EXPECT_GT(withRows, 2000) << engine.url;
  }
}

TEST(SuggestionPage, UnavailableSentenceIsFound) {
  EXPECT_TRUE(IsUnavailablePage("<p>That feature of Overture is currently not available.</p>"));
  EXPECT_FALSE(IsUnavailablePage("That feature of Overture is currently available."));
}

}  // namespace
}  // namespace ts::keywords
