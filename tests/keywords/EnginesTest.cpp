#include "keywords/Engines.h"

#include <gtest/gtest.h>

namespace ts::keywords {
namespace {

struct AddressCase {
  const char* engine;
  bool uk;
  bool backup;
  const char* keyword;
  const char* address;
};

TEST(SuggestionAddress, EngineTableWithEncodedKeyword) {
  const AddressCase cases[] = {
      {"Overture", false, false, "digital camera",
       "http://inventory.overture.example/d/searchinventory/suggestion/?term=digital%20camera"},
      {"overture uk", true, false, "c++",
       "http://inventory.overture-uk.example/d/searchinventory/suggestion/?term=c%2B%2B"},
      {"Overture", false, true, "AT&T",
       "https://secure.overture.example/s/dtc/center/sugKeywrd.jhtml;$sessionid$?function=search"
       "&width=610&origTerm=AT%26T&_D:origTerm=+&_DARGS=/s/dtc/center/sugKeywrd.jhtml.1"},
      {"Teoma", false, false, "c#",
       "http://search.teoma.example/search?q=c%23&qcat=1&qsrc=0&search.x=1&search.y=1"},
      {"Lycos", false, false, "caf\xC3\xA9",
       "http://search.lycos.example/main/default.asp?lpv=1&loc=searchhp&query=caf%C3%A9&x=0&y=0"},
      {"Anything", false, true, "",
       "http://search.lycos.example/main/default.asp?lpv=1&loc=searchhp&query=&x=0&y=0"},
      {"Teoma", true, true, "100%",
       "http://search.teoma.example/search?q=100%25&qcat=1&qsrc=0&search.x=1&search.y=1"},
  };
  for (const AddressCase& c : cases)
    EXPECT_EQ(SuggestionAddress(c.engine, c.uk, c.backup, c.keyword), c.address) << c.engine;
}

TEST(SearchAddress, NineEnginesKeepTheirOwnPercentSigns) {
  const std::pair<const char*, const char*> cases[] = {
      {"Overture", "http://www.overture.example/d/search/?type=home&Keywords=a%20%26%20b"},
      {"Lycos",
       "http://search.lycos.example/main/default.asp?lpv=1&loc=searchhp&query=a%20%26%20b&x=0&y=0"},
      {"Teoma",
       "http://search.teoma.example/search?q=a%20%26%20b&qcat=1&qsrc=0&search.x=1&search.y=1"},
      {"Altavista",
       "http://www.altavista.example/cgi-bin/query?pg=q&sc=on&hl=on&act=2006&par=0&q=a%20%26%20b"
       "&kl=XX&stype=stext&search.x=30&search.y=14"},
      {"DMOZ", "http://search.dmoz.example/cgi-bin/search?search=a%20%26%20b"},
      {"Excite", "http://search.excite.example/search.gw?search=a%20%26%20b"},
      {"Google",
       "http://www.google.example/search?q=a%20%26%20b&meta=lr%3D%26hl%3Den&btnG=Google+Search"},
      {"Looksmart", "http://search.looksmart.example/r_search?look=&key=a%20%26%20b"},
      {"Yahoo", "http://search.yahoo.example/bin/search?p=a%20%26%20b"},
  };
  for (const auto& [name, address] : cases) {
    const SearchEngine* engine = FindSearchEngine(name);
    ASSERT_NE(engine, nullptr) << name;
    EXPECT_EQ(SearchAddress(*engine, false, "a & b"), address);
  }
  EXPECT_EQ(FindSearchEngine("Copy the List"), nullptr);
}

TEST(SearchAddress, UkFlagOnlyChangesOverture) {
  EXPECT_EQ(SearchAddress(*FindSearchEngine("Overture"), true, "x"),
            "http://www.overture-uk.example/d/search/?type=home&Keywords=x");
  EXPECT_EQ(SearchAddress(*FindSearchEngine("Yahoo"), true, "x"),
            "http://search.yahoo.example/bin/search?p=x");
}

TEST(FillAddressTemplate, TheTemplatesPercentSignsStayAndThePhrasesAreEncoded) {
  const struct {
    const char* what;
    const char* addressTemplate;
    const char* phrase;
    const char* address;
  } cases[] = {
      {"escapes and a lone % of the template", "/q?a=%s&b=%3D&c=100%", "x y",
       "/q?a=x%20y&b=%3D&c=100%"},
      {"a % just before the placeholder", "/q?a=%%s", "x", "/q?a=%x"},
      {"% signs and a placeholder in the phrase", "/q?a=%s&b=1", "100% %s %3D",
       "/q?a=100%25%20%25s%20%253D&b=1"},
      {"every placeholder", "/q?a=%s&b=%s", "x", "/q?a=x&b=x"},
      {"no placeholder", "/q?a=1%25", "x", "/q?a=1%25"},
      {"text that is no placeholder stays as written", "/q~!@#?t=^&^&&a=%s", "x",
       "/q~!@#?t=^&^&&a=x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FillAddressTemplate(c.addressTemplate, c.phrase), c.address) << c.what;
}

TEST(ListClipboardText, CountsExceptDashAndCrLf) {
  EXPECT_EQ(ListClipboardText({}, {}), "");
  EXPECT_EQ(ListClipboardText({"digital camera", "lens"}, {"1,234", "-"}),
            "digital camera,1,234\r\nlens,\r\n");
  EXPECT_EQ(ListClipboardText({"dash only"}, {"--"}), "dash only,--\r\n");
}

}  // namespace
TEST(Engines, WithoutAnAnswerTheTabSaysWhetherAnythingIsThereToAnswer) {
  using Kind = core::settings::EngineHost::Kind;
  using net::Failure;
  const std::string connect(net::FailureText(Failure::Connect));
  const std::string resolve(net::FailureText(Failure::Resolve));
  const struct {
    const char* what;
    core::settings::EngineHost host;
    Failure failure;
    std::string reason;
    std::string text;
  } cases[] = {
      {"placeholder",
       {Kind::Placeholder, "search.lycos.example"},
       Failure::Resolve,
       resolve,
       "No server answers the Lycos engine's placeholder address; see Help: Engines"},
      {"not a host name",
       {Kind::NotAHostName, "search.lycos.example"},
       Failure::Connect,
       connect,
       "No server answers the Lycos engine's placeholder address; see Help: Engines"},
      {"the user's host is not found",
       {Kind::Set, "search.lycos.test"},
       Failure::Resolve,
       resolve,
       "The Lycos engine's host search.lycos.test could not be found: check it in the settings "
       "file (see Help: Engines), the network or the proxy settings."},
      {"the user's host does not answer",
       {Kind::Set, "search.lycos.test"},
       Failure::Connect,
       connect,
       "No answer from the Lycos engine. " + connect},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NoAnswerText(kLycos, c.host, c.failure, c.reason), c.text) << c.what;
}

}  // namespace ts::keywords
