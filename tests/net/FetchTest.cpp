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
using test::MakeJob;
using test::RunFetch;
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
  ASSERT_EQ(RunFetch(Job("http://host.example/path?q=1")), 0);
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
  ASSERT_EQ(RunFetch(Job("http://host.example/", c.format)), 0);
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
    JobRef job = MakeJob("http://pieces.example/", &pieces);
    ASSERT_EQ(RunFetch(job), 0);
    EXPECT_EQ(job->status, kDownloadComplete);
    EXPECT_EQ(job->content, body);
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
  JobRef job = Job("http://zero.example/");
  ASSERT_EQ(RunFetch(job), 0);
  EXPECT_EQ(job->content, "ab" + std::string(515 - 512, 'x'));
  EXPECT_TRUE(page.Has("605 bytes transferred"));
}

TEST_F(FetchTest, ByteLimitStopsAfterThePieceThatPassesIt) {
  web.Serve("http://big.example/", {200, std::string(50000, 'b')});
  JobRef job = Job("http://big.example/", "", 20000);
  ASSERT_EQ(RunFetch(job), 0);
  EXPECT_EQ(job->status, kDownloadComplete);
  const std::size_t size = job->content.size();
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
  JobRef job = Job("http://edge.example/", "", 20480);
  ASSERT_EQ(RunFetch(job), 0);
  EXPECT_EQ(job->status, kDownloadComplete);
  EXPECT_EQ(job->content.size(), 20480u + 512u);
}

TEST_F(FetchTest, ByteLimitAboveTheBodyReadsItAll) {
  web.Serve("http://small.example/", {200, std::string(20000, 'd')});
  JobRef job = Job("http://small.example/", "", 20000);
  ASSERT_EQ(RunFetch(job), 0);
  EXPECT_EQ(job->content.size(), 20000u);
}

TEST_F(FetchTest, EndlessBodyStopsAtTheCapWithWhatArrived) {
  web.Serve("http://stream.example/", {200, std::string(kMaxContentBytes + 4096, 'e')});
  JobRef job = MakeJob("http://stream.example/", nullptr);  // no page: no one to report to
  EXPECT_EQ(RunFetch(job), 2);
  EXPECT_EQ(job->status, kTooLarge);
  EXPECT_GT(job->content.size(), kMaxContentBytes);
  EXPECT_LE(job->content.size(), kMaxContentBytes + kPieceSize);
}

struct StatusCase {
  int status;
  int result;
  std::string_view text;
  bool bodyKept;
};

TEST_F(FetchTest, FirstStatusDecidesHowTheBodyIsTaken) {
  for (const StatusCase& c :
       {StatusCase{200, 0, kDownloadComplete, true}, StatusCase{404, 0, kDownloadComplete, true},
        StatusCase{500, 0, kDownloadComplete, true}, StatusCase{503, 0, kDownloadComplete, true},
        StatusCase{401, 1, kAccessDenied, false}}) {
    web.Serve("http://status.example/", {c.status, "<html>page " + std::to_string(c.status)});
    JobRef job = Job("http://status.example/");
    EXPECT_EQ(RunFetch(job), c.result) << c.status;
    EXPECT_EQ(job->status, c.text) << c.status;
    EXPECT_EQ(job->content, c.bodyKept ? "<html>page " + std::to_string(c.status) : "") << c.status;
  }
}

struct RedirectCase {
  std::string name;
  FakeWeb::Page first;
  int secondStatus;  // of http://second.example/
  std::string_view status;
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
  JobRef job = Job(s + "first.example/start");
  const int result = RunFetch(job);
  EXPECT_EQ(job->status, c.status);
  EXPECT_EQ(result, c.status == kDownloadComplete ? 0 : 2);
  EXPECT_EQ(job->content, c.content);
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
    ::testing::Values(
        RedirectCase{"Found",
                     FakeWeb::Redirect(302, "http://second.example/x"),
                     200,
                     kDownloadComplete,
                     "second page",
                     {kStart, "http://second.example/x"}},
        RedirectCase{"FoundKeptAlive",
                     KeptAlive(FakeWeb::Redirect(302, "http://second.example/x")),
                     200,
                     kDownloadComplete,
                     "second page",
                     {kStart, "http://second.example/x"}},
        RedirectCase{"Moved",
                     FakeWeb::Redirect(301, "http://second.example/"),
                     200,
                     kDownloadComplete,
                     "second page",
                     {kStart, "http://second.example/"}},
        RedirectCase{"SeeOther",
                     FakeWeb::Redirect(303, "http://second.example/"),
                     200,
                     kDownloadComplete,
                     "second page",
                     {kStart, "http://second.example/"}},
        RedirectCase{"Relative",
                     FakeWeb::Redirect(302, "/moved"),
                     200,
                     kDownloadComplete,
                     "moved here",
                     {kStart, "http://first.example/moved"}},
        RedirectCase{"TwoHops",
                     FakeWeb::Redirect(302, "http://second.example/again"),
                     200,
                     kBadStatusCode,
                     "",
                     {kStart, "http://second.example/again"}},
        RedirectCase{"ToNotFound",
                     FakeWeb::Redirect(302, "http://second.example/"),
                     404,
                     kBadStatusCode,
                     "",
                     {kStart, "http://second.example/"}},
        RedirectCase{"ToHttps",
                     FakeWeb::Redirect(302, "https://second.example/"),
                     200,
                     kRedirectNotHttp,
                     "",
                     {kStart}},
        RedirectCase{"ToFtp",
                     FakeWeb::Redirect(301, "ftp://second.example/"),
                     200,
                     kRedirectNotHttp,
                     "",
                     {kStart}},
        RedirectCase{"NoLocation", FakeWeb::Page{302, "moved"}, 200, kNoLocation, "", {kStart}},
        RedirectCase{"OnlyContentLocation",
                     WithHeader(302, "Content-Location: http://second.example/"),
                     200,
                     kNoLocation,
                     "",
                     {kStart}},
        RedirectCase{"LowerCaseLocation",
                     WithHeader(302, "location: http://second.example/"),
                     200,
                     kNoLocation,
                     "",
                     {kStart}},
        RedirectCase{"Unparseable",
                     FakeWeb::Redirect(302, "http://[::1"),
                     200,
                     kBadRedirectUrl,
                     "",
                     {kStart}},
        RedirectCase{
            "EmptyLocation", WithHeader(302, "Location: "), 200, kBadRedirectUrl, "", {kStart}},
        RedirectCase{"NotARedirect",
                     FakeWeb::Redirect(307, "http://second.example/"),
                     200,
                     kDownloadComplete,
                     "moved",
                     {kStart}},
        RedirectCase{"HttpsToHttps",
                     FakeWeb::Redirect(302, "https://second.example/x"),
                     200,
                     kDownloadComplete,
                     "second page",
                     {kSecureStart, "https://second.example/x"},
                     "https"},
        RedirectCase{"HttpsRelative",
                     FakeWeb::Redirect(302, "/moved"),
                     200,
                     kDownloadComplete,
                     "moved here",
                     {kSecureStart, "https://first.example/moved"},
                     "https"},
        RedirectCase{"HttpsTwoHops",
                     FakeWeb::Redirect(302, "https://second.example/again"),
                     200,
                     kBadStatusCode,
                     "",
                     {kSecureStart, "https://second.example/again"},
                     "https"},
        RedirectCase{"HttpsToHttp",
                     FakeWeb::Redirect(302, "http://second.example/"),
                     200,
                     kRedirectNotHttps,
                     "",
                     {kSecureStart},
                     "https"},
        RedirectCase{"HttpsToFtp",
                     FakeWeb::Redirect(301, "ftp://second.example/"),
                     200,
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
  JobRef job = Job("http://host.example/");
  EXPECT_EQ(RunFetch(job), 2);
  EXPECT_THAT(job->status, HasSubstr("Couldn't connect to server"));
  EXPECT_EQ(job->content, "");
  EXPECT_FALSE(page.Has("Connected to server"));
}

TEST_F(FetchTest, SilentServerTimesOut) {
  SetFetchTimeoutsForTesting(5000, 1);
  FakeWeb::Page silent;
  silent.silent = true;
  web.Serve("http://silent.example/", silent);
  JobRef job = Job("http://silent.example/");
  EXPECT_EQ(RunFetch(job), 2);
  EXPECT_THAT(job->status, HasSubstr("Operation too slow"));
  EXPECT_TRUE(page.Has("Request sent to server"));
  EXPECT_FALSE(page.Has("Receiving response from server"));
}

TEST_F(FetchTest, ConnectionDroppedMidBodyKeepsWhatArrived) {
  FakeWeb::Page cut{200, std::string(2000, 's')};
  cut.closeAfter = 1000;
  web.Serve("http://cut.example/", cut);
  JobRef job = Job("http://cut.example/");
  EXPECT_EQ(RunFetch(job), 2);
  EXPECT_THAT(job->status, HasSubstr("transfer closed with 1000 bytes remaining"));
  EXPECT_EQ(job->content, std::string(1000, 's'));
  EXPECT_TRUE(page.Has("1000 bytes transferred"));
}

TEST_F(FetchTest, AddressesOutsideHttpFailWithoutARequest) {
  for (const char* url : {"ftp://host.example/file", "file:///etc/hostname", "", "http://"}) {
    JobRef job = Job(url);
    EXPECT_EQ(RunFetch(job), 2) << url;
    EXPECT_NE(job->status, kDownloadComplete) << url;
    EXPECT_FALSE(job->status.empty()) << url;
    EXPECT_LE(job->status.size(), kMaxErrorText);
  }
  EXPECT_TRUE(web.Requests().empty());
}

TEST_F(FetchTest, AddressIsEncodedBeforeTheRequest) {
  web.Serve("http://host.example/", {200, "ok"});
  ASSERT_EQ(RunFetch(Job("http://host.example/q?k=two words&x=caf\xC3\xA9&p=100%25|{}")), 0);
  ASSERT_EQ(web.Requests().size(), 1u);
  EXPECT_EQ(web.Requests()[0], "http://host.example/q?k=two%20words&x=caf%C3%A9&p=100%25%7C%7B%7D");
}

TEST_F(FetchTest, LongestServedPrefixWins) {
  web.Serve("http://host.example/", {200, "root"});
  web.Serve("http://host.example/deep/", {200, "deep"});
  JobRef deep = Job("http://host.example/deep/page");
  JobRef root = Job("http://host.example/other");
  JobRef none = Job("http://elsewhere.example/");
  RunFetch(deep);
  RunFetch(root);
  RunFetch(none);
  EXPECT_EQ(deep->content, "deep");
  EXPECT_EQ(root->content, "root");
  EXPECT_THAT(none->content, HasSubstr("Not Found"));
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
    JobRef job = Job(c.url);
    ASSERT_EQ(RunFetch(job), 0) << c.url;
    EXPECT_EQ(job->httpStatus, c.status) << c.url;
    EXPECT_EQ(job->responseHeaders, c.head) << c.url;
  }
}

struct ReasonCase {
  std::string name;
  std::string proxy;  // "web": the fake web; "refusing": a port nobody listens on
  std::string url;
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
  web.RefuseTunnel("blocked.example", 403);
  const std::string proxyUrl = c.proxy == "web" ? web.ProxyUrl()
                               : c.proxy == "refusing"
                                   ? "http://127.0.0.1:" + std::to_string(FakeWeb::UnusedPort())
                                   : c.proxy;
  test::ScopedProxy through(proxyUrl);
  JobRef job = Job(c.url);
  RunFetch(job);
  EXPECT_EQ(job->failureReason, c.reason);
  EXPECT_EQ(job->httpStatus, c.httpStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FetchReasonTest,
    ::testing::Values(
        ReasonCase{"ProxyNameUnknown", "http://proxy.invalid:3128", "http://ok.example/", 0,
                   "Could not resolve the server's name: check the network or the proxy "
                   "settings."},
        ReasonCase{"ServerNameUnknown", "", "http://server.invalid/", 0,
                   "Could not resolve the server's name: check the network or the proxy "
                   "settings."},
        ReasonCase{"Refused", "refusing", "http://ok.example/", 0,
                   "Could not connect to the server: check the network or the proxy settings."},
        ReasonCase{"TunnelRefused", "web", "https://blocked.example/", 0,
                   "The proxy refused the connection: check the proxy settings."},
        ReasonCase{"Silent", "web", "http://silent.example/", 0,
                   "The server did not answer in time: try again later."},
        ReasonCase{"DroppedMidBody", "web", "http://cut.example/", 200,
                   "The connection to the server was lost before the page arrived: try again."},
        ReasonCase{"NotFound", "web", "http://gone.example/", 404,
                   "The server answered with an error (HTTP status 404)."},
        ReasonCase{"ServerError", "web", "http://down.example/", 500,
                   "The server answered with an error (HTTP status 500)."},
        ReasonCase{"Password", "web", "http://locked.example/", 401,
                   "The server asks for a password, which cannot be given here."},
        ReasonCase{"RedirectWithoutLocation", "web", "http://moved.example/", 302,
                   "The server sent the request on to an address that is not followed."},
        ReasonCase{"SecondRedirect", "web", "http://twice.example/", 302,
                   "The server sent the request on to an address that is not followed."},
        ReasonCase{"Success", "web", "http://ok.example/", 200, ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ts::net
