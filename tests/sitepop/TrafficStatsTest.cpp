#include "sitepop/TrafficStats.h"

#include <climits>

#include <gtest/gtest.h>

namespace ts::sitepop {
namespace {

TEST(BuildAlexaUrl, SiteGoesInAsAnEncodedQueryValue) {
  EXPECT_EQ(BuildAlexaUrl("www.example.com"),
            "http://www.alexa.example/data/details?url=www.example.com");
  EXPECT_EQ(BuildAlexaUrl(""), "http://www.alexa.example/data/details?url=");
  EXPECT_EQ(BuildAlexaUrl("a b&c=d/e?f#g"),
            "http://www.alexa.example/data/details?url=a%20b%26c%3Dd%2Fe%3Ff%23g");
  EXPECT_EQ(BuildAlexaUrl("caf\xC3\xA9{term}"),
            "http://www.alexa.example/data/details?url=caf%C3%A9%7Bterm%7D");
}

struct PageCase {
  const char* name;
  const char* page;
  bool found;
  int rank;
  int links;
};

class ParseTrafficPageTable : public ::testing::TestWithParam<PageCase> {};

TEST_P(ParseTrafficPageTable, Outcome) {
  const PageCase& c = GetParam();
  const TrafficStats stats = ParseTrafficPage(c.page);
  EXPECT_EQ(stats.found, c.found);
  EXPECT_EQ(stats.rank, c.rank);
  EXPECT_EQ(stats.links, c.links);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ParseTrafficPageTable,
    ::testing::Values(
        PageCase{"rank_link_with_colon_in_address",
                 "<li>Traffic Rank for <b>example.com</b>: "
                 "<a href=\"http://rank.example/top?x=a:b\">1,234</a></li>",
                 true, 1234, 0},
        PageCase{"hash_before_number",
                 "Traffic Rank for <b>example.com</b>: <a href=\"/r\">#1,234</a>", true, 1234, 0},
        PageCase{"text_after_second_colon",
                 "Traffic Rank for <b>x</b>: <a href=\"/r\">Rank: 42</a>", true, 42, 0},
        PageCase{
            "nbsp_and_encoded_slashes",
            "Traffic Rank for&nbsp;<b>x</b>:&nbsp;<a href=\"http:%2F%2Fr.example%2F\">&nbsp;77</a>",
            true, 77, 0},
        PageCase{"rank_without_end_of_link_and_online_since",
                 "Traffic Rank for <b>x</b>: 55 <li>Online Since: 1999</li>", true, NOT_RANKED, 0},
        PageCase{"rank_without_end_of_link_alone", "Traffic Rank for <b>x</b>: 55", false,
                 NOT_RANKED, 0},
        PageCase{"online_since_only", "<b>Online Since:</b> 1 Jan 1999", true, NOT_RANKED, 0},
        PageCase{"links_inside_tags",
                 "Other sites that link to this site: <a href=\"/l?u=a:b\"><b>2,345</b></a></li>",
                 true, NOT_RANKED, 2345},
        PageCase{"number_broken_by_a_line_end_pair",
                 "Other sites that link to this site: <b>1,2\n\r34</b></li>", true, NOT_RANKED,
                 1234},
        PageCase{"links_without_end_of_item", "Other sites that link to this site: 12", false,
                 NOT_RANKED, 0},
        PageCase{"rank_and_links",
                 "Traffic Rank for <b>x.example</b>: <a href=\"/t\">3,210</a> ... "
                 "Other sites that link to this site: <a href=\"/l\">#987</a></li>",
                 true, 3210, 987},
        PageCase{"no_digits_reads_zero",
                 "Traffic Rank for <b>x</b>: <a href=\"/t\">none</a>"
                 "Other sites that link to this site: n/a</li>",
                 true, 0, 0},
        PageCase{"huge_number_saturates", "Traffic Rank for x: <a>99999999999999</a>", true,
                 INT_MAX, 0},
        PageCase{"marker_at_the_very_end", "Traffic Rank for ", false, NOT_RANKED, 0},
        PageCase{"unclosed_tag_in_number", "Traffic Rank for x: <a>12<b</a>", true, 12, 0},
        PageCase{"case_matters", "traffic rank for x: <a>5</a> online since:", false, NOT_RANKED,
                 0},
        PageCase{"nothing", "<html><body>No data</body></html>", false, NOT_RANKED, 0},
        PageCase{"empty", "", false, NOT_RANKED, 0}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST(InterpretSiteResult, MarkersDecideTheOutcome) {
  const std::string rankLine = "Traffic Rank for <b>x</b>: <a href=\"/t\">57</a>";
  const struct {
    const char* name;
    std::string content;
    SiteResultKind kind;
    int rank, links;
  } cases[] = {
      {"top marker wins over a rank line", "<img ALT=\"Traffic: <Top 100,000\">" + rankLine,
       SiteResultKind::NotInTop, -1, -1},
      {"top marker split by line ends", "ALT=\"Traffic:\r\n <Top 100,\n\t000\"",
       SiteResultKind::NotInTop, -1, -1},
      {"service error page", "<H1>Software error:</H1>" + rankLine, SiteResultKind::ServiceError,
       -1, -1},
      {"rank line", rankLine, SiteResultKind::Found, 57, 0},
      {"rank split over lines", "Traffic Rank for <b>x</b>:\n<a href=\"/t\">1,\r\n234</a>",
       SiteResultKind::Found, 1234, 0},
      {"nothing", "<p>Hello</p>", SiteResultKind::NothingFound, -1, -1},
  };
  for (const auto& c : cases) {
    const SiteResult r = InterpretSiteResult(c.content);
    EXPECT_EQ(r.kind, c.kind) << c.name;
    EXPECT_EQ(r.rank, c.rank) << c.name;
    EXPECT_EQ(r.links, c.links) << c.name;
  }
}

}  // namespace
}  // namespace ts::sitepop
