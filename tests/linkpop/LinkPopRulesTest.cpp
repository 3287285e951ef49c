#include "linkpop/LinkPopRules.h"

#include <climits>

#include <gtest/gtest.h>

#include "linkpop/Constants.h"

namespace ts::linkpop {

TEST(LinkPopRules, NormalizeSite) {
  const std::pair<const char*, const char*> cases[] = {
      {"  HTTP://Www.Site.Example ", "www.site.example"},
      {"site.example", "site.example"},
      {"see http://a.example/http://b.example", "a.example/http://b.example"},
      {"https://site.example", "https://site.example"},
      {"\t\n", ""},
      {"", ""},
  };
  for (auto [typed, normal] : cases) EXPECT_EQ(NormalizeSite(typed), normal) << typed;
}

TEST(LinkPopRules, UsableCounts) {
  const std::pair<const char*, bool> cases[] = {
      {"0", true},           {"1234", true}, {"1,234,567", true}, {"-5", true},
      {"99999999999", true}, {"", false},    {"Aborted!", false}, {"12 bytes transferred.", false},
      {"+5", false},         {"007", false}, {"1.5", false},      {"-0", false},
      {" 5", false},         {"5 ", false},  {"-", false},        {",", false},
      {"07", false},         {"-07", false},
  };
  for (auto [text, usable] : cases) EXPECT_EQ(IsUsableCount(text), usable) << '"' << text << '"';
}

TEST(LinkPopRules, CountValue) {
  EXPECT_EQ(CountValue("1,234"), 1234);
  EXPECT_EQ(CountValue("-1"), -1);
  EXPECT_EQ(CountValue("Aborted!"), 0);
  EXPECT_EQ(CountValue("99,999,999,999"), INT_MAX);
}

TEST(LinkPopRules, BarRangeFieldBeginsWithAnInteger) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"1000", 1000},        {"  -5", -5},           {"+7", 7},
      {"12abc", 12},         {"70000 units", 70000}, {"99999999999", INT_MAX},
      {"", std::nullopt},    {"abc", std::nullopt},  {"+", std::nullopt},
      {"- 5", std::nullopt}, {" ", std::nullopt},
  };
  for (auto [text, value] : cases) EXPECT_EQ(LeadingInt(text), value) << '"' << text << '"';
}

TEST(LinkPopRules, BarsUseTheLow16BitsAndClamp) {
  EXPECT_EQ(BarRange(1000), 1000);
  EXPECT_EQ(BarRange(70000), 4464);
  EXPECT_EQ(BarRange(65536), 0);
  EXPECT_EQ(BarRange(-1), 65535);
  struct Case {
    int count, range, position;
  };
  for (Case c : {Case{500, 1000, 500}, Case{1000, 1000, 1000}, Case{5000, 1000, 1000},
                 Case{-3, 1000, 0}, Case{INT_MAX, 65535, 65535}, Case{7, 0, 0}}) {
    EXPECT_EQ(BarPosition(c.count, c.range), c.position) << c.count << "/" << c.range;
  }
}

TEST(LinkPopRules, EngineIndexByName) {
  EXPECT_EQ(EngineIndexIn("Altavista: 12 bytes transferred."), 0);
  EXPECT_EQ(EngineIndexIn("Lycos: Connecting"), 1);
  EXPECT_EQ(EngineIndexIn("MSN: 1 bytes transferred."), 2);
  EXPECT_EQ(EngineIndexIn("Google: x"), 3);
  EXPECT_EQ(EngineIndexIn("Google says Lycos"), 1);  // index order, not position
  EXPECT_EQ(EngineIndexIn("google"), -1);            // case matters
  EXPECT_EQ(EngineIndexIn("Resolving name"), -1);
}

TEST(LinkPopRules, QueryAddresses) {
  EXPECT_EQ(BuildLinkQuery(0, "site.example"),
            "http://www.altavista.example/sites/search/web?"
            "q=link:site.example%20-host:site.example&kl=XX");
  EXPECT_EQ(BuildLinkQuery(1, "site.example"),
            "http://search.lycos.example/default.asp?lpv=1&loc=searchhp&query=link%3Asite.example");
  EXPECT_EQ(BuildLinkQuery(2, "site.example"),
            "http://search.msn.example/results.asp?q=linkdomain:site.example");
  EXPECT_EQ(BuildLinkQuery(3, "site.example"),
            "http://www.google.example/search?hl=en&lr=&safe=off&q=link:site.example");
  // A site cannot add parameters or break the address.
  EXPECT_EQ(BuildLinkQuery(2, "a b&c=d/é~_-"),
            "http://search.msn.example/results.asp?q=linkdomain:a%20b%26c%3Dd%2F%C3%A9~_-");
  EXPECT_EQ(BuildLinkQuery(3, ""), "http://www.google.example/search?hl=en&lr=&safe=off&q=link:");
}

TEST(LinkPopRules, ProgressShownText) {
  EXPECT_EQ(ProgressShownText("Lycos: 512 bytes transferred."), "512 bytes transferred.");
  EXPECT_EQ(ProgressShownText("Google:x"), "");
  EXPECT_EQ(ProgressShownText("Google:"), "");
  EXPECT_EQ(ProgressShownText("a: b: c"), "b: c");
  EXPECT_EQ(ProgressShownText("no colon"), "no colon");
}

TEST(LinkPopRules, CountTextIsDigitsWithThousandsCommas) {
  for (const char* text : {"0", "7", "1234", "1,234", "12,345,678", "999,999", "00"})
    EXPECT_TRUE(IsCountText(text)) << text;
  for (const char* text : {"", "-1", "+5", "1.5", "77&victim.example", "1,23", "1,2345", ",123",
                           "1234,567", "1,,234", "1,234,", "12 34", "Aborted!", "\xd9\xa3"})
    EXPECT_FALSE(IsCountText(text)) << text;
}

TEST(LinkPopRules, TheAddressNoteNamesTheEnginesStillOnPlaceholders) {
  using Kind = core::settings::EngineHost::Kind;
  const auto hosts = [](Kind a, Kind b, Kind c, Kind d) {
    return std::array<core::settings::EngineHost, kEngineCount>{
        {{a, ""}, {b, ""}, {c, ""}, {d, ""}}};
  };
  const Kind P = Kind::Placeholder, S = Kind::Set, N = Kind::NotAHostName;
  const struct {
    std::array<core::settings::EngineHost, kEngineCount> hosts;
    const char* note;
  } cases[] = {
      {hosts(P, P, P, P),
       "The addresses of Altavista, Lycos, MSN and Google are placeholders; see Help: Engines"},
      {hosts(S, P, S, P), "The addresses of Lycos and Google are placeholders; see Help: Engines"},
      {hosts(S, S, S, P), "Google's address is a placeholder; see Help: Engines"},
      {hosts(S, N, S, P),
       "Google's address is a placeholder; Lycos's address in the settings file is not a host "
       "name; see Help: Engines"},
      {hosts(N, N, P, P),
       "The addresses of MSN and Google are placeholders; the addresses of Altavista and Lycos "
       "in the settings file are not host names; see Help: Engines"},
      {hosts(S, S, S, S), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressNote(c.hosts), c.note);
}

TEST(LinkPopRules, AHostTheUserSetReplacesThePlaceholder) {
  EXPECT_EQ(BuildLinkQuery(2, "site.example", "search.msn.test:81"),
            "http://search.msn.test:81/results.asp?q=linkdomain:site.example");
  core::MemoryProfileStore store;
  store.WriteProfileString(core::settings::kEngineHostsSection, "MSN", "search.msn.test");
  const auto read = ReadEngineHosts(store);
  EXPECT_EQ(read[2].host, "search.msn.test");
  EXPECT_EQ(read[3].host, "www.google.example");
  EXPECT_EQ(read[3].kind, core::settings::EngineHost::Kind::Placeholder);
}

}  // namespace ts::linkpop
