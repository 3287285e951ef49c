// Fetch against the local fake web: request bytes, phase and progress texts, pieces, the
// byte limit, redirects (in the clear and secure), status codes, the answer's head and the
// reasons given for failures.
#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Text.h"
#include "net/Fetch.h"
#include "net/NetTestUtil.h"
#include "net/NetTexts.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"

namespace ts::net {
namespace {

using test::FakeWeb;
using ::testing::HasSubstr;

const std::vector<std::string> kPhases = {"Looking up server",
                                          "Server located",
                                          "Connecting to server",
                                          "Connected to server",
                                          "Sending request to server",
                                          "Request sent to server",
                                          "Receiving response from server",
                                          "Received response from server"};
const std::vector<std::string> kClosing = {"Closing connection", "Connection closed"};

class FetchTest : public test::FetchFixture {};

TEST_F(FetchTest, SendsGetWithTheHeaderBlockAndNothingElseOfItsOwn) {
  web.Serve("http://host.example/", {200, "x"});
  ASSERT_EQ(Get("http://host.example/path?q=1").status, FetchStatus::Ok);
  const std::string request = web.LastRequest();
  EXPECT_EQ(request.rfind("GET http://host.example/path?q=1 HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_THAT(request, HasSubstr("\r\nHost: host.example\r\n"));
  EXPECT_THAT(request, HasSubstr("\r\n" + std::string(kHeaderBlock)));
  EXPECT_TRUE(request.ends_with(std::string(kHeaderBlock) + "\r\n")) << request;
  for (const char* absent :
       {"DODIZ", "Cache-Control", "If-Modified-Since", "Accept-Encoding", "Range", "Authorization"})
    EXPECT_THAT(request, ::testing::Not(HasSubstr(absent))) << absent;
  EXPECT_EQ(request.find("User-Agent:"), request.rfind("User-Agent:"));
  EXPECT_EQ(request.find("Accept:"), request.rfind("Accept:"));
}

struct PhaseCase {
  std::string format;
  std::string prefix;
  std::string progress;    // format of the progress texts expected
  bool keepAlive = false;  // the server leaves the connection open
};

void PrintTo(const PhaseCase& c, std::ostream* os) {
  *os << '"' << c.format << '"' << (c.keepAlive ? " kept alive" : "");
}

class FetchPhaseTest : public FetchTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(FetchPhaseTest, PhasesThenProgressThenClosing) {
  const PhaseCase& c = GetParam();
  FakeWeb::Page served{200, std::string(1300, 'a')};
  served.keepAlive = c.keepAlive;
  web.Serve("http://host.example/", served);
  ASSERT_EQ(Get("http://host.example/", c.format).status, FetchStatus::Ok);
  std::vector<std::string> expected;
  for (const std::string& phase : kPhases) expected.push_back(c.prefix + phase);
  for (int total : {512, 1024, 1300}) expected.push_back(core::FormatInt(c.progress, total));
  for (const std::string& phase : kClosing) expected.push_back(c.prefix + phase);
  EXPECT_EQ(page.Texts(), expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, FetchPhaseTest,
                         ::testing::Values(PhaseCase{"", "", "%d bytes transferred"},
                                           PhaseCase{"Google: %d bytes transferred.",
                                                     "Google: ", "Google: %d bytes transferred."},
                                           PhaseCase{
                                               "Altavista: %d bytes transferred.",
                                               "Altavista: ", "Altavista: %d bytes transferred."},
                                           PhaseCase{"Lycos: %d bytes transferred.", "Lycos: ",
                                                     "Lycos: %d bytes transferred.", true}));

TEST_F(FetchTest, BodyArrivesInPiecesOfAtMost512Bytes) {
  struct Case {
    std::size_t size, serverPiece;
    int delayMs;
  };
  for (const Case& c : {Case{5000, 0, 0}, Case{3000, 100, 2}, Case{2000, 700, 5}, Case{0, 0, 0}}) {
    test::RecordingPage pieces;
    std::string body;
    for (std::size_t i = 0; i < c.size; ++i) body += static_cast<char>('a' + i % 26);
    FakeWeb::Page served{200, body};
    served.pieceSize = c.serverPiece;
    served.pieceDelayMs = c.delayMs;
    web.Serve("http://pieces.example/", served);
    const FetchResult result = Fetch({.url = "http://pieces.example/"}, &pieces);
    ASSERT_EQ(result.status, FetchStatus::Ok);
    EXPECT_EQ(result.body, body);
    long long last = 0;
    for (const std::string& text : pieces.Texts()) {
      if (text.find("bytes transferred") == std::string::npos) continue;
      const long long total = core::ReadLeadingInt(text);
      EXPECT_GT(total, last) << text;
      EXPECT_LE(total - last, 512) << text;
      last = total;
    }
    EXPECT_EQ(last, static_cast<long long>(c.size)) << c.size;
  }
}

TEST_F(FetchTest, ZeroByteEndsWhatIsTakenFromItsPiece) {
  std::string body = std::string("ab\0cd", 5) + std::string(600, 'x');
  body[515] = '\0';  // inside the second piece
  web.Serve("http://zero.example/", {200, body});
  const FetchResult result = Get("http://zero.example/");
  ASSERT_EQ(result.status, FetchStatus::Ok);
  EXPECT_EQ(result.body, "ab" + std::string(515 - 512, 'x'));
  EXPECT_TRUE(page.Has("605 bytes transferred"));
}

TEST_F(FetchTest, ByteLimitStopsAfterThePieceThatPassesIt) {
  web.Serve("http://big.example/", {200, std::string(50000, 'b')});
  const FetchResult result = Get("http://big.example/", "", 20000);
  ASSERT_EQ(result.status, FetchStatus::Ok);
  EXPECT_TRUE(result.cutShort);
  const std::size_t size = result.body.size();
  EXPECT_GT(size, 20000u);
  EXPECT_LE(size, 20512u);
  std::vector<std::string> progress;
  for (const std::string& text : page.Texts())
    if (text.find("bytes transferred") != std::string::npos) progress.push_back(text);
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.back(), core::FormatInt(kDefaultProgressFormat, size));
  EXPECT_LE(core::ReadLeadingInt(progress[progress.size() - 2]), 20000);
}

TEST_F(FetchTest, TotalExactlyAtTheLimitTakesOneMorePiece) {
  // The first 20480 bytes arrive well before the rest, so the total stands at the limit
  // (a multiple of 512, so it does so however the reads fall).
  FakeWeb::Page served{200, std::string(50000, 'c')};
  served.pieceSize = 20480;
  served.pieceDelayMs = 60;
  web.Serve("http://edge.example/", served);
  const FetchResult result = Get("http://edge.example/", "", 20480);
  ASSERT_EQ(result.status, FetchStatus::Ok);
  EXPECT_EQ(result.body.size(), 20480u + 512u);
}

TEST_F(FetchTest, ByteLimitAboveTheBodyReadsItAll) {
  web.Serve("http://small.example/", {200, std::string(20000, 'd')});
  const FetchResult result = Get("http://small.example/", "", 20000);
  ASSERT_EQ(result.status, FetchStatus::Ok);
  EXPECT_FALSE(result.cutShort);
  EXPECT_EQ(result.body.size(), 20000u);
}

TEST_F(FetchTest, EndlessBodyStopsAtTheCapWithWhatArrived) {
  web.Serve("http://stream.example/", {200, std::string(kMaxContentBytes + 4096, 'e')});
  const FetchResult result = Fetch({.url = "http://stream.example/"});  // no one to report to
  EXPECT_EQ(result.status, FetchStatus::TooLarge);
  EXPECT_EQ(result.reason, "The page is larger than 32 MB.");
  EXPECT_GT(result.body.size(), kMaxContentBytes);
  EXPECT_LE(result.body.size(), kMaxContentBytes + kPieceSize);
}

struct StatusCase {
  int code;
  FetchStatus status;
  std::string_view detail;
  bool bodyKept;
};

TEST_F(FetchTest, FirstStatusDecidesHowTheBodyIsTaken) {
  for (const StatusCase& c :
       {StatusCase{200, FetchStatus::Ok, "", true}, StatusCase{204, FetchStatus::Ok, "", false},
        StatusCase{404, FetchStatus::HttpError, "", true},
        StatusCase{500, FetchStatus::HttpError, "", true},
        StatusCase{503, FetchStatus::HttpError, "", true},
        StatusCase{401, FetchStatus::Denied, kAccessDenied, false}}) {
    web.Serve("http://status.example/", {c.code, "<html>page " + std::to_string(c.code)});
    const FetchResult result = Get("http://status.example/");
    EXPECT_EQ(result.status, c.status) << c.code;
    EXPECT_EQ(result.httpCode, c.code);
    EXPECT_EQ(result.detail, c.detail) << c.code;
    EXPECT_EQ(result.body, c.bodyKept ? "<html>page " + std::to_string(c.code) : "") << c.code;
  }
}

struct RedirectCase {
  std::string name;
  FakeWeb::Page first;
  int secondStatus;  // of http://second.example/
  FetchStatus status;
  std::string_view detail;  // for a redirect that is not followed
  std::string content;
  std::vector<std::string> requests;
  std::string scheme = "http";  // of every address the case serves, and of the job's
};

void PrintTo(const RedirectCase& c, std::ostream* os) { *os << c.name; }

class FetchRedirectTest : public FetchTest, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(FetchRedirectTest, FollowsAtMostOneRedirectThatKeepsItsScheme) {
  const RedirectCase& c = GetParam();
  const std::string s = c.scheme + "://";
  web.Serve(s + "first.example/", c.first);
  web.Serve(s + "second.example/", {c.secondStatus, "second page"});
  web.Serve(s + "second.example/again", FakeWeb::Redirect(302, s + "third.example/"));
  web.Serve(s + "third.example/", {200, "third page"});
  web.Serve(s + "first.example/moved", {200, "moved here"});
  web.Serve(s + "second.example/ask", FakeWeb::Redirect(307, s + "consent.second.example/ml"));
  const FetchResult result = Get(s + "first.example/start");
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.detail, c.detail);
  EXPECT_EQ(result.body, c.content);
  EXPECT_EQ(web.Requests(), c.requests);
  if (c.requests.size() == 2) {
    EXPECT_THAT(web.LastRequest(), HasSubstr(std::string(kHeaderBlock)));
  }
}

FakeWeb::Page WithHeader(int status, std::string line) {
  FakeWeb::Page page{status, "moved"};
  page.headers.push_back(std::move(line));
  return page;
}

const std::string kStart = "http://first.example/start";
const std::string kSecureStart = "https://first.example/start";

FakeWeb::Page KeptAlive(FakeWeb::Page page) {
  page.keepAlive = true;
  return page;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FetchRedirectTest,
    ::testing::Values(RedirectCase{"Found",
                                   FakeWeb::Redirect(302, "http://second.example/x"),
                                   200,
                                   FetchStatus::Ok,
                                   "",
                                   "second page",
                                   {kStart, "http://second.example/x"}},
                      RedirectCase{"FoundKeptAlive",
                                   KeptAlive(FakeWeb::Redirect(302, "http://second.example/x")),
                                   200,
                                   FetchStatus::Ok,
                                   "",
                                   "second page",
                                   {kStart, "http://second.example/x"}},
                      RedirectCase{"Moved",
                                   FakeWeb::Redirect(301, "http://second.example/"),
                                   200,
                                   FetchStatus::Ok,
                                   "",
                                   "second page",
                                   {kStart, "http://second.example/"}},
                      RedirectCase{"SeeOther",
                                   FakeWeb::Redirect(303, "http://second.example/"),
                                   200,
                                   FetchStatus::Ok,
                                   "",
                                   "second page",
                                   {kStart, "http://second.example/"}},
                      RedirectCase{"Relative",
                                   FakeWeb::Redirect(302, "/moved"),
                                   200,
                                   FetchStatus::Ok,
                                   "",
                                   "moved here",
                                   {kStart, "http://first.example/moved"}},
                      RedirectCase{"TwoHops",
                                   FakeWeb::Redirect(302, "http://second.example/again"),
                                   200,
                                   FetchStatus::Redirect,
                                   kBadStatusCode,
                                   "",
                                   {kStart, "http://second.example/again"}},
                      RedirectCase{"ToNotFound",
                                   FakeWeb::Redirect(302, "http://second.example/"),
                                   404,
                                   FetchStatus::HttpError,
                                   kBadStatusCode,
                                   "",
                                   {kStart, "http://second.example/"}},
                      RedirectCase{"ToHttps",
                                   FakeWeb::Redirect(302, "https://second.example/"),
                                   200,
                                   FetchStatus::Redirect,
                                   kRedirectNotHttp,
                                   "",
                                   {kStart}},
                      RedirectCase{"ToFtp",
                                   FakeWeb::Redirect(301, "ftp://second.example/"),
                                   200,
                                   FetchStatus::Redirect,
                                   kRedirectNotHttp,
                                   "",
                                   {kStart}},
                      RedirectCase{"NoLocation",
                                   FakeWeb::Page{302, "moved"},
                                   200,
                                   FetchStatus::Redirect,
                                   kNoLocation,
                                   "",
                                   {kStart}},
                      RedirectCase{"OnlyContentLocation",
                                   WithHeader(302, "Content-Location: http://second.example/"),
                                   200,
                                   FetchStatus::Redirect,
                                   kNoLocation,
                                   "",
                                   {kStart}},
                      RedirectCase{"LowerCaseLocation",
                                   WithHeader(302, "location: http://second.example/"),
                                   200,
                                   FetchStatus::Redirect,
                                   kNoLocation,
                                   "",
                                   {kStart}},
                      RedirectCase{"Unparseable",
                                   FakeWeb::Redirect(302, "http://[::1"),
                                   200,
                                   FetchStatus::Redirect,
                                   kBadRedirectUrl,
                                   "",
                                   {kStart}},
                      RedirectCase{"EmptyLocation",
                                   WithHeader(302, "Location: "),
                                   200,
                                   FetchStatus::Redirect,
                                   kBadRedirectUrl,
                                   "",
                                   {kStart}},
                      RedirectCase{"Temporary",
                                   FakeWeb::Redirect(307, "http://second.example/"),
                                   200,
                                   FetchStatus::Ok,
                                   "",
                                   "second page",
                                   {kStart, "http://second.example/"}},
                      RedirectCase{"Permanent",
                                   FakeWeb::Redirect(308, "/moved"),
                                   200,
                                   FetchStatus::Ok,
                                   "",
                                   "moved here",
                                   {kStart, "http://first.example/moved"}},
                      RedirectCase{"PermanentToHttps",
                                   FakeWeb::Redirect(308, "https://second.example/"),
                                   200,
                                   FetchStatus::Redirect,
                                   kRedirectNotHttp,
                                   "",
                                   {kStart}},
                      RedirectCase{"NotARedirect",
                                   FakeWeb::Redirect(300, "http://second.example/"),
                                   200,
                                   FetchStatus::Ok,
                                   "",
                                   "moved",
                                   {kStart}},
                      RedirectCase{"ToLogin",
                                   FakeWeb::Redirect(303, "/accounts/login?next=%2Fstart"),
                                   200,
                                   FetchStatus::LoginPage,
                                   kRedirectToLogin,
                                   "",
                                   {kStart}},
                      RedirectCase{"SecondHopToConsent",
                                   FakeWeb::Redirect(302, "http://second.example/ask"),
                                   200,
                                   FetchStatus::ConsentPage,
                                   kRedirectToConsent,
                                   "",
                                   {kStart, "http://second.example/ask"}},
                      RedirectCase{
                          "HttpsToConsent",
                          FakeWeb::Redirect(302,
                                            "https://consent.google.com/ml?continue=https://"
                                            "www.google.com/complete/search%3Fq%3Dx&hl=de"),
                          200,
                          FetchStatus::ConsentPage,
                          kRedirectToConsent,
                          "",
                          {kSecureStart},
                          "https"},
                      RedirectCase{"HttpsToHttps",
                                   FakeWeb::Redirect(302, "https://second.example/x"),
                                   200,
                                   FetchStatus::Ok,
                                   "",
                                   "second page",
                                   {kSecureStart, "https://second.example/x"},
                                   "https"},
                      RedirectCase{"HttpsRelative",
                                   FakeWeb::Redirect(302, "/moved"),
                                   200,
                                   FetchStatus::Ok,
                                   "",
                                   "moved here",
                                   {kSecureStart, "https://first.example/moved"},
                                   "https"},
                      RedirectCase{"HttpsTwoHops",
                                   FakeWeb::Redirect(302, "https://second.example/again"),
                                   200,
                                   FetchStatus::Redirect,
                                   kBadStatusCode,
                                   "",
                                   {kSecureStart, "https://second.example/again"},
                                   "https"},
                      RedirectCase{"HttpsToHttp",
                                   FakeWeb::Redirect(302, "http://second.example/"),
                                   200,
                                   FetchStatus::Redirect,
                                   kRedirectNotHttps,
                                   "",
                                   {kSecureStart},
                                   "https"},
                      RedirectCase{"HttpsToFtp",
                                   FakeWeb::Redirect(301, "ftp://second.example/"),
                                   200,
                                   FetchStatus::Redirect,
                                   kRedirectNotHttps,
                                   "",
                                   {kSecureStart},
                                   "https"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ts::net

namespace ts::net {
namespace {

TEST_F(FetchTest, RefusedConnectionGivesLibcurlsText) {
  test::ScopedProxy nowhere("http://127.0.0.1:" + std::to_string(FakeWeb::UnusedPort()));
  const FetchResult result = Get("http://host.example/");
  EXPECT_EQ(result.status, FetchStatus::NetworkError);
  EXPECT_THAT(result.detail, HasSubstr("Couldn't connect to server"));
  EXPECT_EQ(result.body, "");
  EXPECT_FALSE(page.Has("Connected to server"));
}

TEST_F(FetchTest, SilentServerTimesOut) {
  SetFetchTimeoutsForTesting(5000, 1);
  FakeWeb::Page silent;
  silent.silent = true;
  web.Serve("http://silent.example/", silent);
  const FetchResult result = Get("http://silent.example/");
  EXPECT_EQ(result.status, FetchStatus::NetworkError);
  EXPECT_THAT(result.detail, HasSubstr("Operation too slow"));
  EXPECT_TRUE(page.Has("Request sent to server"));
  EXPECT_FALSE(page.Has("Receiving response from server"));
}

TEST_F(FetchTest, ConnectionDroppedMidBodyKeepsWhatArrived) {
  FakeWeb::Page cut{200, std::string(2000, 's')};
  cut.closeAfter = 1000;
  web.Serve("http://cut.example/", cut);
  const FetchResult result = Get("http://cut.example/");
  EXPECT_EQ(result.status, FetchStatus::NetworkError);
  EXPECT_THAT(result.detail, HasSubstr("transfer closed with 1000 bytes remaining"));
  EXPECT_EQ(result.body, std::string(1000, 's'));
  EXPECT_TRUE(page.Has("1000 bytes transferred"));
}

TEST_F(FetchTest, AddressesOutsideHttpFailWithoutARequest) {
  for (const char* url : {"ftp://host.example/file", "file:///etc/hostname", "", "http://"}) {
    const FetchResult result = Get(url);
    EXPECT_EQ(result.status, FetchStatus::NetworkError) << url;
    EXPECT_FALSE(result.detail.empty()) << url;
    EXPECT_FALSE(result.reason.empty()) << url;
    EXPECT_LE(result.detail.size(), kMaxErrorText);
  }
  EXPECT_TRUE(web.Requests().empty());
}

TEST_F(FetchTest, AddressIsEncodedBeforeTheRequest) {
  web.Serve("http://host.example/", {200, "ok"});
  ASSERT_EQ(Get("http://host.example/q?k=two words&x=caf\xC3\xA9&p=100%25|{}").status,
            FetchStatus::Ok);
  ASSERT_EQ(web.Requests().size(), 1u);
  EXPECT_EQ(web.Requests()[0], "http://host.example/q?k=two%20words&x=caf%C3%A9&p=100%25%7C%7B%7D");
}

TEST_F(FetchTest, LongestServedPrefixWins) {
  web.Serve("http://host.example/", {200, "root"});
  web.Serve("http://host.example/deep/", {200, "deep"});
  EXPECT_EQ(Get("http://host.example/deep/page").body, "deep");
  EXPECT_EQ(Get("http://host.example/other").body, "root");
  EXPECT_THAT(Get("http://elsewhere.example/").body, HasSubstr("Not Found"));
}

}  // namespace
}  // namespace ts::net

namespace ts::net {
namespace {

TEST_F(FetchTest, TheAnswersStatusAndHeadAreKept) {
  FakeWeb::Page busy{503, "busy"};
  busy.headers = {"Retry-After: 120", "X-Served-By: fake"};
  web.Serve("http://busy.example/", busy);
  web.Serve("http://ok.example/", {200, "ok"});
  web.Serve("http://moved.example/", FakeWeb::Redirect(302, "http://ok.example/"));
  struct Case {
    std::string url;
    long status;
    std::vector<std::string> head;
  };
  for (const Case& c : {
           Case{"http://busy.example/",
                503,
                {"HTTP/1.1 503 Service Unavailable", "Content-Length: 4", "Connection: close",
                 "Retry-After: 120", "X-Served-By: fake"}},
           // The redirect's own head is not the answer the fetch ended with.
           Case{"http://moved.example/",
                200,
                {"HTTP/1.1 200 OK", "Content-Length: 2", "Connection: close"}},
       }) {
    const FetchResult result = Get(c.url);
    ASSERT_TRUE(result.Answered()) << c.url;
    EXPECT_EQ(result.httpCode, c.status) << c.url;
    EXPECT_EQ(result.head, c.head) << c.url;
  }
}

struct ReasonCase {
  std::string name;
  std::string proxy;  // "web": the fake web; "refusing": a port nobody listens on
  std::string url;
  FetchStatus status;
  long httpStatus;
  std::string reason;
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class FetchReasonTest : public FetchTest, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(FetchReasonTest, AFailureSaysWhyInOneSentence) {
  const ReasonCase& c = GetParam();
  SetFetchTimeoutsForTesting(5000, 1);
  FakeWeb::Page silent;
  silent.silent = true;
  FakeWeb::Page cut{200, std::string(2000, 's')};
  cut.closeAfter = 1000;
  web.Serve("http://silent.example/", silent);
  web.Serve("http://cut.example/", cut);
  web.Serve("http://gone.example/", {404, "<html>gone</html>"});
  web.Serve("http://down.example/", {500, "<html>down</html>"});
  web.Serve("http://locked.example/", {401, "locked"});
  web.Serve("http://moved.example/", FakeWeb::Page{302, "moved"});
  web.Serve("http://twice.example/", FakeWeb::Redirect(302, "http://moved.example/"));
  web.Serve("http://ok.example/", {200, "ok"});
  web.Serve("http://consent.example/",
            FakeWeb::Redirect(307, "http://consent.youtube.com/m?continue=x"));
  web.RefuseTunnel("blocked.example", 403);
  const std::string proxyUrl = c.proxy == "web" ? web.ProxyUrl()
                               : c.proxy == "refusing"
                                   ? "http://127.0.0.1:" + std::to_string(FakeWeb::UnusedPort())
                                   : c.proxy;
  test::ScopedProxy through(proxyUrl);
  const FetchResult result = Get(c.url);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.reason, c.reason);
  EXPECT_EQ(result.httpCode, c.httpStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FetchReasonTest,
    ::testing::Values(
        ReasonCase{"ProxyNameUnknown", "http://proxy.invalid:3128", "http://ok.example/",
                   FetchStatus::NetworkError, 0,
                   "Could not resolve the proxy's name: check the proxy settings."},
        ReasonCase{"ServerNameUnknown", "", "http://server.invalid/", FetchStatus::NetworkError, 0,
                   "Could not resolve the server's name: check the network or the proxy "
                   "settings."},
        ReasonCase{"Refused", "refusing", "http://ok.example/", FetchStatus::NetworkError, 0,
                   "Could not connect to the server: check the network or the proxy settings."},
        ReasonCase{"TunnelRefused", "web", "https://blocked.example/", FetchStatus::NetworkError, 0,
                   "The proxy refused the connection: check the proxy settings."},
        ReasonCase{"Silent", "web", "http://silent.example/", FetchStatus::NetworkError, 0,
                   "The server did not answer in time: try again later."},
        ReasonCase{"DroppedMidBody", "web", "http://cut.example/", FetchStatus::NetworkError, 200,
                   "The connection to the server was lost before the page arrived: try again."},
        ReasonCase{"NotFound", "web", "http://gone.example/", FetchStatus::HttpError, 404,
                   "The server answered with an error (HTTP status 404)."},
        ReasonCase{"ServerError", "web", "http://down.example/", FetchStatus::HttpError, 500,
                   "The server answered with an error (HTTP status 500)."},
        ReasonCase{"Password", "web", "http://locked.example/", FetchStatus::Denied, 401,
                   "The server asks for a password, which cannot be given here."},
        ReasonCase{"RedirectWithoutLocation", "web", "http://moved.example/", FetchStatus::Redirect,
                   302, "The server sent the request on to an address that is not followed."},
        ReasonCase{"SecondRedirect", "web", "http://twice.example/", FetchStatus::Redirect, 302,
                   "The server sent the request on to an address that is not followed."},
        ReasonCase{"Consent", "web", "http://consent.example/", FetchStatus::ConsentPage, 307,
                   "The server sent the request on to a consent page instead of answering."},
        ReasonCase{"Success", "web", "http://ok.example/", FetchStatus::Ok, 200, ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ts::net
