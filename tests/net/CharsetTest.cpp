// Pages in other charsets arrive as UTF-8: from what the server or the page declares, else
// UTF-8 when they are, else Windows-1252; UTF-8 and ASCII pages arrive byte for byte.
#include <gtest/gtest.h>

#include "net/Fetch.h"
#include "net/NetTestUtil.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"

namespace ts::net {
namespace {

using test::FakeWeb;

struct CharsetCase {
  std::string name;
  std::string contentType;  // the header's value; empty: no such header
  std::string body;
  std::string content;  // what the job holds afterwards
};

void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.name; }

class CharsetTest : public ::testing::TestWithParam<CharsetCase> {
 protected:
  ~CharsetTest() override {
    test::WaitUntil([] { return RunningWorkers() == 0; }, 15000);
  }
  FakeWeb web;
  test::ScopedProxy proxy{web};
};

TEST_P(CharsetTest, PageArrivesAsUtf8) {
  const CharsetCase& c = GetParam();
  FakeWeb::Page page{200, c.body};
  if (!c.contentType.empty()) page.headers.push_back("Content-Type: " + c.contentType);
  web.Serve("https://engine.example/", page);
  const FetchResult result = Fetch({.url = "https://engine.example/page"});
  ASSERT_EQ(result.status, FetchStatus::Ok) << result.detail;
  EXPECT_EQ(result.body, c.content);
}

const std::string kCafe = "caf\xC3\xA9";

INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetTest,
    ::testing::Values(
        CharsetCase{"Windows1252Undeclared", "", "<p>caf\xE9</p>", "<p>" + kCafe + "</p>"},
        CharsetCase{"Windows1252OnlyCharacters", "text/html", "\x80 \x93x\x94 \x9F",
                    "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC5\xB8"},
        CharsetCase{"Latin1InTheHeaderReadAsWindows1252", "text/html; charset=ISO-8859-1",
                    "caf\xE9 \x80", kCafe + " \xE2\x82\xAC"},
        CharsetCase{"QuotedCharsetInTheHeader", "text/html;charset=\"koi8-r\"", "\xE3", "\xD0\xA6"},
        CharsetCase{"MetaCharset", "text/html", "<meta charset=\"iso-8859-1\"><p>caf\xE9",
                    "<meta charset=\"iso-8859-1\"><p>" + kCafe},
        CharsetCase{"MetaHttpEquiv", "",
                    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\">\xE3",
                    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\">"
                    "\xD0\xA6"},
        CharsetCase{"HeaderBeforeMeta", "text/html; charset=koi8-r",
                    "<meta charset=windows-1252>\xE3", "<meta charset=windows-1252>\xD0\xA6"},
        CharsetCase{"Utf8UndeclaredByteForByte", "",
                    "\xEF\xBB\xBF<p>" + kCafe + " \xE2\x82\xAC\r\n\t&amp;",
                    "\xEF\xBB\xBF<p>" + kCafe + " \xE2\x82\xAC\r\n\t&amp;"},
        CharsetCase{"Utf8DeclaredByteForByte", "text/html; charset=UTF-8", kCafe, kCafe},
        CharsetCase{"AsciiDeclaredWindows1252ByteForByte", "text/html; charset=windows-1252",
                    "<td>digital cameras</td>\r\n", "<td>digital cameras</td>\r\n"},
        // Declarations that lie: UTF-8 that is not is read as Windows-1252; a charset that
        // does not exist counts as none.
        CharsetCase{"HeaderSaysUtf8ButIsNot", "text/html; charset=utf-8", "caf\xE9", kCafe},
        CharsetCase{"MetaSaysUtf8ButIsNot", "", "<meta charset=utf-8>caf\xE9",
                    "<meta charset=utf-8>" + kCafe},
        CharsetCase{"UnknownCharsetWindows1252", "text/html; charset=x-no-such", "caf\xE9", kCafe},
        CharsetCase{"UnknownCharsetUtf8", "text/html; charset=x-no-such", kCafe, kCafe},
        // A single-byte charset cannot be caught lying: it is believed.
        CharsetCase{"Latin1DeclaredOnUtf8Bytes", "text/html; charset=iso-8859-1", kCafe,
                    "caf\xC3\x83\xC2\xA9"},
        CharsetCase{"Empty", "text/html; charset=windows-1252", "", ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(CharsetTest, Utf8PageCutInsideACharacterByTheLimitStaysUtf8) {
  // 20480 bytes are taken (40 pieces): "x" and 10239 two-byte characters, then half of one.
  std::string body = "x";
  while (body.size() < 50000) body += "\xC3\xA9";
  web.Serve("https://engine.example/", {200, body});
  const FetchResult result = Fetch({.url = "https://engine.example/", .byteLimit = 20000});
  ASSERT_EQ(result.status, FetchStatus::Ok) << result.detail;
  EXPECT_EQ(result.body, body.substr(0, 20480));
}

}  // namespace
}  // namespace ts::net
