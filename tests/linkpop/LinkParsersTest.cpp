#include "linkpop/LinkParsers.h"

#include <random>

#include <gtest/gtest.h>

namespace ts::linkpop {

namespace {
struct PageCase {
  const char* what;
  std::string page;
  std::vector<FoundCount> expected;
};

}  // namespace

void PrintTo(const FoundCount& f, std::ostream* os) { *os << f.engine << ":" << f.count; }

// Whole pages through the worker's parse: markup stripped, all four parsers in turn on one text.
TEST(LinkParsers, PagesGiveTheirCounts) {
  const std::vector<PageCase> cases = {
      {"empty page", "", {}},
      {"no marker", "<html>nothing to see</html>", {}},
      {"AltaVista count, commas removed", "<b>AltaVista found</b> 12,345 results", {{0, "12345"}}},
      {"AltaVista no document", "AltaVista found no document matching your query.", {{0, "0"}}},
      {"AltaVista found without results falls through to We found about",
       "AltaVista found lots. We found about 10 results",
       {{0, "10"}}},
      {"falls through to We found", "AltaVista found lots. We found 7 results", {{0, "7"}}},
      {"a count is one word", "We found some 7 results", {}},
      {"We found without results gives nothing", "We found 7 pages. 3 page found.", {}},
      {"page found: last word", "Exactly 1 page found.", {{0, "1"}}},
      {"page found keeps commas", "Exactly 1,234 page found.", {{0, "1,234"}}},
      {"page found without a blank", "1 page found.", {}},
      {"Lycos parenthesised count", "Showing Results 1-10 of (1,234) for link", {{1, "1,234"}}},
      {"Lycos nbsp form", "Lycos: &nbsp;567 Web sites were found in 0.2 s", {{1, "567"}}},
      {"Lycos range without ) falls through to the sites form",
       "Showing Results 1-10 of 50 then 99 Web sites were found in 0.1 s",
       {{1, "99"}}},
      {"Lycos sites form only looks at the last 10 characters",
       "x1234567890 Web sites were found in 0.1 s",
       {}},
      {"Lycos sites form: a blank 10 characters from the end is kept",
       "Links: 123456789 Web sites were found in 0.1 s",
       {{1, "123456789"}}},
      {"Lycos sites form: a blank 11 characters from the end is cut off",
       "Links: 1234567890 Web sites were found in 0.1 s",
       {}},
      {"Lycos sites form: fewer than 10 characters are all kept",
       "a 1 Web sites were found in 0.1 s",
       {{1, "1"}}},
      {"Lycos sites form: &nbsp; is a blank before the 10 are counted",
       "Links:&nbsp;12345678 Web sites were found in 0.1 s",
       {{1, "12345678"}}},
      {"Lycos no results", "Sorry, your search yielded no results", {{1, "0"}}},
      {"of about without gates", "Results 1 - 10 of about 55 pages", {}},
      {"MSN count", "MSN Search Results 1-10 of about   1,234 containing", {{2, "1,234"}}},
      {"MSN no results needs the final blank",
       "MSN Search Sorry, no results were found containing",
       {{2, "0"}}},
      {"MSN no results without the blank", "MSN Search Sorry, no results were found", {}},
      {"Google dotted count",
       "Google Search Results 1 - 10 of about 1.234.567 linking",
       {{3, "1234567"}}},
      {"Google nbsp after count", "Google Search of about 1.234&nbsp;for", {{3, "1234"}}},
      {"Google line feed after count", "Google Search of about 99\nmore", {{3, "99"}}},
      {"Google no results", "Google Search No results found. Please try", {{3, "0"}}},
      {"Google no match", "Google Search - did not match any documents", {{3, "0"}}},
      {"Google runs before MSN and its cut hides the MSN gate",
       "Google Search MSN Search of about 5 pages",
       {{3, "5"}}},
      {"a 0 blocks the later parsers",
       "AltaVista found no document matching your query. Sorry, your search yielded no "
       "results Google Search of about 5 x",
       {{0, "0"}}},
      {"AltaVista cut leaves Lycos the rest",
       "AltaVista found 3 results; Sorry, your search yielded no results",
       {{0, "3"}, {1, "0"}}},
      {"every marker with nothing after it", "AltaVista found ", {}},
      {"Showing Results with nothing after", "Showing Results ", {}},
      {"Web sites marker with nothing before", " Web sites were found in ", {}},
      {"Google of about with nothing after", "Google Search of about ", {}},
      {"MSN of about with nothing after", "MSN Search of about ", {}},
      {"unclosed tag swallows the rest", "<b AltaVista found 3 results", {}},
  };
  for (const PageCase& c : cases) {
    EXPECT_EQ(ParseLinkCounts(c.page), c.expected) << c.what;
  }
}

// The shared text after each parser is part of the contract: the next parser sees it.
TEST(LinkParsers, CutsStayInTheSharedText) {
  struct Case {
    std::optional<std::string> (*parse)(std::string&);
    std::string text;
    std::optional<std::string> count;
    std::string after;
  };
  const std::vector<Case> cases = {
      {ParseAltaVistaCount, "AltaVista found 1,2 results here", "12", "1,2 results here"},
      {ParseAltaVistaCount, "no AltaVista found no document matching your query.", "0", "0"},
      {ParseAltaVistaCount, "We found about 4 pages", std::nullopt, "4 pages"},
      {ParseAltaVistaCount, "see 8 page found. more", "8", "8"},
      {ParseLycosCount, "Showing Results 1 of (2) x", "2", "2"},
      {ParseLycosCount, "Showing Results 1 of 2 none", std::nullopt, " 2 none"},
      {ParseMSNCount, "MSN Search of about 3 x", "3", "3"},
      {ParseMSNCount, "of about 3 x", std::nullopt, "of about 3 x"},
      {ParseGoogleCount, "Google Search of about 3.0 x", "30", "30"},
      {ParseGoogleCount, "Google Search did not match any documents", "0", "0"},
  };
  for (Case c : cases) {
    const std::string before = c.text;
    EXPECT_EQ(c.parse(c.text), c.count) << before;
    EXPECT_EQ(c.text, c.after) << before;
  }
}

// Result pages are outside input: noise, markers at the ends, long runs never crash and give
// only short counts taken from the text.
TEST(LinkParsers, NoiseNeverBreaksTheParsers) {
  const std::vector<std::string> markers = {"AltaVista found ",
                                            " results",
                                            "We found about ",
                                            "We found ",
                                            " page found.",
                                            "Showing Results ",
                                            "of",
                                            ")",
                                            "(",
                                            " Web sites were found in ",
                                            "&nbsp;",
                                            "MSN Search",
                                            " of about ",
                                            "Google Search",
                                            "<",
                                            ">",
                                            " ",
                                            ",",
                                            ".",
                                            "\n",
                                            "\r",
                                            std::string("\0", 1)};
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    std::string page;
    while (page.size() < 20000) {
      if (random() % 3 == 0)
        page += markers[random() % markers.size()];
      else
        page += static_cast<char>(random() % 256);
    }
    for (const FoundCount& found : ParseLinkCounts(page)) {
      EXPECT_GE(found.engine, 0);
      EXPECT_LT(found.engine, 4);
      EXPECT_LE(found.count.size(), page.size());
    }
    std::string allMarkers;
    for (const std::string& m : markers) allMarkers += m;
    ParseLinkCounts(allMarkers);
    ParseLinkCounts(page.substr(0, random() % page.size()));
  }
}

}  // namespace ts::linkpop
