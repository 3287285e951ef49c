#include "suggest/Services.h"

#include <gtest/gtest.h>

#include "core/Settings.h"

namespace ts::suggest {
namespace {

const Service& BuiltIn(const std::string& name) {
  for (const Service& s : BuiltInServices())
    if (s.name == name) return s;
  throw std::runtime_error("no service " + name);
}

TEST(SuggestServices, EveryAddressCarriesThePhraseAsOneQueryValue) {
  const Market market{"de", "AT"};
  struct Case {
    const char* service;
    const char* expected;
  } cases[] = {
      {"Google",
       "https://suggestqueries.google.com/complete/"
       "search?client=firefox&ie=utf-8&oe=utf-8&hl=de&q=%s"},
      {"YouTube",
       "https://suggestqueries.google.com/complete/"
       "search?client=firefox&ie=utf-8&oe=utf-8&hl=de&q=%s&ds=yt"},
      {"Bing", "https://api.bing.com/osjson.aspx?query=%s&mkt=de-AT"},
      {"DuckDuckGo", "https://duckduckgo.com/ac/?q=%s&type=list&kl=at-de"},
      {"Wikipedia",
       "https://de.wikipedia.org/w/api.php?action=opensearch&format=json&limit=10&search=%s"},
      // Austria is served by the German store.
      {"Amazon",
       "https://completion.amazon.de/api/2017/suggestions?mid=A1PA6795UKMFR9&alias=aps&prefix=%s"},
  };
  struct Phrase {
    const char* text;
    const char* encoded;
  } phrases[] = {
      {"garden  tools", "garden%20%20tools"},         {"c++", "c%2B%2B"},
      {"café crème", "caf%C3%A9%20cr%C3%A8me"},       {"salt & pepper", "salt%20%26%20pepper"},
      {"50% off=yes#top", "50%25%20off%3Dyes%23top"},
  };
  ASSERT_EQ(BuiltInServices().size(), std::size(cases));
  for (const Case& c : cases)
    for (const Phrase& p : phrases) {
      std::string expected = c.expected;
      expected.replace(expected.find("%s"), 2, p.encoded);
      EXPECT_EQ(ServiceAddress(BuiltIn(c.service), p.text, market), expected) << c.service;
    }
}

TEST(SuggestServices, AmazonIsAskedAtTheStoreOfTheMarket) {
  struct Case {
    Market market;
    const char* address;
    const char* search;
  } cases[] = {
      {{"en", "US"},
       "https://completion.amazon.com/api/2017/suggestions?mid=ATVPDKIKX0DER&alias=aps&prefix=x",
       "https://www.amazon.com/s?k=x"},
      {{"en", "GB"},
       "https://completion.amazon.co.uk/api/2017/"
       "suggestions?mid=A1F83G8C2ARO7P&alias=aps&prefix=x",
       "https://www.amazon.co.uk/s?k=x"},
      {{"ja", "JP"},
       "https://completion.amazon.co.jp/api/2017/"
       "suggestions?mid=A1VC38T7YXB528&alias=aps&prefix=x",
       "https://www.amazon.co.jp/s?k=x"},
      {{"pt", "BR"},
       "https://completion.amazon.com.br/api/2017/"
       "suggestions?mid=A2Q3Y263D00KWC&alias=aps&prefix=x",
       "https://www.amazon.com.br/s?k=x"},
      // A region with no store of its own nor a neighbour's: the US store.
      {{"ko", "KR"},
       "https://completion.amazon.com/api/2017/suggestions?mid=ATVPDKIKX0DER&alias=aps&prefix=x",
       "https://www.amazon.com/s?k=x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ServiceAddress(BuiltIn("Amazon"), "x", c.market), c.address) << c.market.Code();
    EXPECT_EQ(SearchAddress(BuiltIn("Amazon"), "x", c.market), c.search) << c.market.Code();
  }
  // Every market offered has a store, so every Amazon address names a host.
  for (const std::string& code : CommonMarkets()) {
    Market market;
    ASSERT_TRUE(ParseMarket(code, market));
    EXPECT_FALSE(HostOf(ServiceAddress(BuiltIn("Amazon"), "x", market)).empty()) << code;
  }
  EXPECT_EQ(BuiltIn("Amazon").form, AnswerForm::SuggestionsValue);
  EXPECT_EQ(BuiltIn("Google").form, AnswerForm::OpenSearch);
}

TEST(SuggestServices, GoogleAndYouTubeShareAHostTheOthersHaveTheirOwn) {
  const Market market{"en", "US"};
  EXPECT_EQ(HostOf(ServiceAddress(BuiltIn("Google"), "x", market)), "suggestqueries.google.com");
  EXPECT_EQ(HostOf(ServiceAddress(BuiltIn("YouTube"), "x", market)), "suggestqueries.google.com");
  EXPECT_EQ(HostOf(ServiceAddress(BuiltIn("Wikipedia"), "x", market)), "en.wikipedia.org");
  EXPECT_EQ(HostOf("https://API.Bing.com/x"), "api.bing.com");
  EXPECT_EQ(HostOf("not an address"), "");
}

TEST(SuggestServices, SettingsChangeABuiltInRowAndAddNewOnes) {
  core::MemoryProfileStore store;
  store.WriteProfileString("Suggest Service Bing", "Address", "https://bing.test/s?q={q}");
  store.WriteProfileInt("Suggest Service Bing", "Per Host", 1);
  store.WriteProfileInt("Suggest Service Bing", "Pause", 500);
  core::settings::SaveHistoryList(store, kAddedServicesSection, {"Ecosia", "bing"});
  store.WriteProfileString("Suggest Service Ecosia", "Address",
                           "https://ac.ecosia.org/autocomplete?q={q}&type=list");
  // Each form can be chosen for any row, in any case.
  store.WriteProfileString("Suggest Service Ecosia", "Form", " Suggestions-Value ");
  store.WriteProfileString("Suggest Service Amazon", "Form", "opensearch");

  const ServiceTable table = LoadServices(store);
  EXPECT_TRUE(table.problems.empty());
  ASSERT_EQ(table.services.size(), 7u);
  const Service& bing = table.services[2];
  EXPECT_EQ(bing.name, "Bing");
  EXPECT_EQ(bing.addressTemplate, "https://bing.test/s?q={q}");
  EXPECT_EQ(bing.perHost, 1);
  EXPECT_EQ(bing.pauseMs, 500);
  EXPECT_EQ(table.services[6].name, "Ecosia");
  EXPECT_EQ(table.services[6].perHost, 2);
  EXPECT_EQ(table.services[6].form, AnswerForm::SuggestionsValue);
  EXPECT_EQ(table.services[5].form, AnswerForm::OpenSearch);
  EXPECT_EQ(table.services[0].form, AnswerForm::OpenSearch);
}

TEST(SuggestServices, AtMost32ServicesTheRestNamed) {
  core::MemoryProfileStore store;
  std::vector<std::string> names;
  for (int i = 1; i <= 40; ++i) {
    names.push_back("Added " + std::to_string(i));
    store.WriteProfileString("Suggest Service " + names.back(), "Address",
                             "https://s" + std::to_string(i) + ".test/?q={q}");
  }
  core::settings::SaveHistoryList(store, kAddedServicesSection, names);
  const ServiceTable table = LoadServices(store);
  ASSERT_EQ(table.services.size(), static_cast<std::size_t>(kMaxServices));
  EXPECT_EQ(table.services[0].name, "Google");  // the built-in rows come first
  EXPECT_EQ(table.services.back().name, "Added 26");
  ASSERT_EQ(table.problems.size(), 1u);
  EXPECT_EQ(table.problems[0],
            "At most 32 services are asked; left out: Added 27, Added 28, Added 29, Added 30, "
            "Added 31, Added 32, Added 33, Added 34, Added 35, Added 36, Added 37, Added 38, "
            "Added 39, Added 40.");
}

TEST(SuggestServices, UnusableRowsAreLeftOutWithAReason) {
  struct Case {
    const char* key;
    const char* value;
    const char* reason;
  } cases[] = {
      {"Address", "ftp://x.test/?q={q}", "does not start with https://"},
      // Asked in the clear, the phrases could be read and the answers changed on the way.
      {"Address", "http://x.test/?q={q}", "does not start with https://"},
      {"Search", "http://www.amazon.com/s?k={q}", "\"Search\" cannot be used"},
      {"Address", "https://x.test/?q=", "has no {q}"},
      {"Address", "https:///?q={q}", "names no host"},
      {"Per Host", "0", "\"Per Host\" is not between 1 and 8"},
      {"Per Host", "9", "\"Per Host\" is not between 1 and 8"},
      {"Pause", "-1", "\"Pause\" is not between 0 and 10000"},
      {"Form", "xml", "\"Form\" is neither opensearch nor suggestions-value"},
      {"Search", "www.amazon.com/s?k={q}", "\"Search\" cannot be used"},
  };
  for (const Case& c : cases) {
    core::MemoryProfileStore store;
    store.WriteProfileString("Suggest Service Amazon", c.key, c.value);
    const ServiceTable table = LoadServices(store);
    EXPECT_EQ(table.services.size(), 5u) << c.value;
    ASSERT_EQ(table.problems.size(), 1u) << c.value;
    EXPECT_NE(table.problems[0].find("The service Amazon is left out"), std::string::npos);
    EXPECT_NE(table.problems[0].find(c.reason), std::string::npos) << table.problems[0];
  }
  core::MemoryProfileStore store;
  core::settings::SaveHistoryList(store, kAddedServicesSection, {"No Address", "Bad/Name"});
  const ServiceTable table = LoadServices(store);
  EXPECT_EQ(table.services.size(), 6u);
  ASSERT_EQ(table.problems.size(), 2u);
  EXPECT_NE(table.problems[1].find("\"Bad/Name\""), std::string::npos);
}

TEST(SuggestServices, MarketCodes) {
  Market m;
  ASSERT_TRUE(ParseMarket("de_DE", m));
  EXPECT_EQ(m.Code(), "de-DE");
  ASSERT_TRUE(ParseMarket("EN-gb", m));
  EXPECT_EQ(m.Code(), "en-GB");
  for (const char* bad : {"C", "en", "-US", "e-US", "en-", "en-U1", "en US"})
    EXPECT_FALSE(ParseMarket(bad, m)) << bad;
  for (const std::string& code : CommonMarkets()) EXPECT_TRUE(ParseMarket(code, m)) << code;
  const Market system = SystemMarket();
  EXPECT_FALSE(system.language.empty());
  EXPECT_FALSE(system.region.empty());
}

TEST(SuggestServices, ExpandAsksThePhraseThenTheLongTail) {
  EXPECT_EQ(QueriesFor("red shoes", false), std::vector<std::string>{"red shoes"});
  const std::vector<std::string> queries = QueriesFor("red shoes", true);
  ASSERT_EQ(queries.size(), static_cast<std::size_t>(kExpandedQueries));
  EXPECT_EQ(queries[0], "red shoes");
  EXPECT_EQ(queries[1], "red shoes a");
  EXPECT_EQ(queries[26], "red shoes z");
  EXPECT_EQ(queries[27], "red shoes 0");
  EXPECT_EQ(queries[36], "red shoes 9");
}

}  // namespace
}  // namespace ts::suggest
