// Fetch over TLS through the fake web's CONNECT proxy: the tunnel and the request in it,
// scripted answers, certificates that do and do not verify, where trust comes from, and
// the proxy variables. Secure redirects are with the others in FetchTest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "net/Fetch.h"
#include "net/NetTestUtil.h"
#include "net/NetTexts.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"

namespace ts::net {
namespace {

using test::FakeWeb;
using ::testing::HasSubstr;

class HttpsTest : public test::FetchFixture {};

TEST_F(HttpsTest, GoesThroughATunnelToTheHostWithTheHeaderBlock) {
  web.Serve("https://duckduckgo.com/ac/", {200, "[\"two words\", []]"});
  const FetchResult result = Get("https://duckduckgo.com/ac/?q=two words&type=list");
  ASSERT_EQ(result.status, FetchStatus::Ok) << result.detail;
  EXPECT_EQ(result.body, "[\"two words\", []]");
  EXPECT_EQ(web.Tunnels(), std::vector<std::string>{"duckduckgo.com:443"});
  EXPECT_EQ(web.Requests(),
            std::vector<std::string>{"https://duckduckgo.com/ac/?q=two%20words&type=list"});
  const std::string request = web.LastRequest();
  EXPECT_EQ(request.rfind("GET /ac/?q=two%20words&type=list HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_THAT(request, HasSubstr("\r\nHost: duckduckgo.com\r\n"));
  EXPECT_TRUE(request.ends_with(std::string(kHeaderBlock) + "\r\n")) << request;
  // The same phases as in the clear, the handshake inside "Connecting".
  const std::vector<std::string> texts = page.Texts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts.front(), "Looking up server");
  EXPECT_TRUE(page.Has("Connected to server"));
  EXPECT_TRUE(page.Has("17 bytes transferred"));
  EXPECT_EQ(texts.back(), "Connection closed");
}

TEST_F(HttpsTest, ScriptedAnswersArriveAsInTheClear) {
  FakeWeb::Page busy{429, "slow down"};
  busy.headers = {"Retry-After: 30"};
  FakeWeb::Page pieces{200, std::string(3000, 'p')};
  pieces.pieceSize = 700;
  pieces.pieceDelayMs = 5;
  FakeWeb::Page cut{200, std::string(2000, 'c')};
  cut.closeAfter = 900;
  web.Serve("https://api.bing.com/busy", busy);
  web.Serve("https://api.bing.com/pieces", pieces);
  web.Serve("https://api.bing.com/cut", cut);
  struct Case {
    std::string path;
    long httpStatus;
    std::string content;
    FetchStatus status;
    std::string header;  // a line the head must hold
  };
  for (const Case& c : {
           Case{"busy", 429, "slow down", FetchStatus::HttpError, "Retry-After: 30"},
           Case{"pieces", 200, std::string(3000, 'p'), FetchStatus::Ok, "Content-Length: 3000"},
           Case{"cut", 200, std::string(900, 'c'), FetchStatus::NetworkError,
                "Content-Length: 2000"},
       }) {
    const FetchResult result = Get("https://api.bing.com/" + c.path);
    EXPECT_EQ(result.httpCode, c.httpStatus) << c.path;
    EXPECT_EQ(result.body, c.content) << c.path;
    EXPECT_EQ(result.status, c.status) << c.path;
    EXPECT_THAT(result.head, ::testing::Contains(c.header)) << c.path;
  }
}

TEST_F(HttpsTest, SilentServerBehindTheTunnelTimesOut) {
  SetFetchTimeoutsForTesting(5000, 1);
  FakeWeb::Page silent;
  silent.silent = true;
  web.Serve("https://duckduckgo.com/", silent);
  const FetchResult result = Get("https://duckduckgo.com/ac/");
  EXPECT_EQ(result.status, FetchStatus::NetworkError);
  EXPECT_EQ(result.reason, FailureText(Failure::Timeout));
  EXPECT_TRUE(page.Has("Request sent to server"));
}

TEST_F(HttpsTest, ACertificateThatDoesNotVerifyIsRefusedAndNothingIsAsked) {
  web.Serve("https://duckduckgo.com/", {200, "secret"});
  for (const auto certificate : {FakeWeb::Certificate::UnknownIssuer, FakeWeb::Certificate::Expired,
                                 FakeWeb::Certificate::OtherHost}) {
    web.SetCertificate("duckduckgo.com", certificate);
    const FetchResult result = Get("https://duckduckgo.com/ac/?q=x");
    EXPECT_EQ(result.status, FetchStatus::NetworkError);
    EXPECT_EQ(result.detail, "The certificate of duckduckgo.com could not be verified");
    EXPECT_EQ(result.reason,
              "The certificate of duckduckgo.com could not be verified, so no secure connection "
              "was made.");
    EXPECT_EQ(result.body, "");
    EXPECT_EQ(result.httpCode, 0);
  }
  // One handshake each, and no retry that skips the check: no request ever reached the host.
  EXPECT_EQ(web.Tunnels().size(), 3u);
  EXPECT_TRUE(web.Requests().empty());
}

TEST_F(HttpsTest, TrustComesFromTheSystemStoreOrTheCertificateVariables) {
  web.Serve("https://duckduckgo.com/", {200, "ok"});
  struct Case {
    const char* name;
    std::string file, dir;  // SSL_CERT_FILE, SSL_CERT_DIR; empty: unset
    bool trusted;
  };
  for (const Case& c : {
           Case{"system store only", "", "", false},
           Case{"SSL_CERT_FILE", FakeWeb::CaFile(), "", true},
           Case{"SSL_CERT_DIR", "", FakeWeb::CaDir(), true},
           Case{"SSL_CERT_FILE without the CA", "/etc/hostname", "", false},
       }) {
    test::ScopedProxy only(web.ProxyUrl());
    if (!c.file.empty()) ::setenv("SSL_CERT_FILE", c.file.c_str(), 1);
    if (!c.dir.empty()) ::setenv("SSL_CERT_DIR", c.dir.c_str(), 1);
    const FetchResult result = Get("https://duckduckgo.com/");
    EXPECT_EQ(result.Ok(), c.trusted) << c.name << ": " << result.detail;
  }
}

// An HTTPS proxy (https_proxy=https://...) is trusted as the services are, through the
// certificate variables; the tunnel to the service is TLS inside the proxy's TLS.
TEST_F(HttpsTest, AnHttpsProxyIsVerifiedWithTheSameTrust) {
  web.Serve("https://duckduckgo.com/ac/", {200, "[\"tunnelled\", []]"});
  web.Serve("http://plain.example/", {200, "through the proxy"});
  web.BeHttpsProxy();
  struct Case {
    const char* name;
    std::string file, dir;  // SSL_CERT_FILE, SSL_CERT_DIR; empty: unset
  };
  for (const Case& c :
       {Case{"SSL_CERT_FILE", FakeWeb::CaFile(), ""}, Case{"SSL_CERT_DIR", "", FakeWeb::CaDir()}}) {
    test::ScopedProxy only(web.ProxyUrl());
    if (!c.file.empty()) ::setenv("SSL_CERT_FILE", c.file.c_str(), 1);
    if (!c.dir.empty()) ::setenv("SSL_CERT_DIR", c.dir.c_str(), 1);
    const FetchResult secure = Get("https://duckduckgo.com/ac/?q=x");
    EXPECT_EQ(secure.status, FetchStatus::Ok) << c.name << ": " << secure.detail;
    EXPECT_EQ(secure.body, "[\"tunnelled\", []]") << c.name;
    const FetchResult plain = Get("http://plain.example/");
    EXPECT_EQ(plain.status, FetchStatus::Ok) << c.name << ": " << plain.detail;
    EXPECT_EQ(plain.body, "through the proxy") << c.name;
  }
  EXPECT_EQ(web.Tunnels(), (std::vector<std::string>{"duckduckgo.com:443", "duckduckgo.com:443"}));
}

TEST_F(HttpsTest, AProxyCertificateThatDoesNotVerifyIsTheProxysFault) {
  web.Serve("https://duckduckgo.com/", {200, "secret"});
  for (const auto certificate : {FakeWeb::Certificate::UnknownIssuer, FakeWeb::Certificate::Expired,
                                 FakeWeb::Certificate::OtherHost}) {
    web.BeHttpsProxy(certificate);
    test::ScopedProxy through(web);
    for (const char* url : {"https://duckduckgo.com/ac/?q=x", "http://plain.example/"}) {
      const FetchResult result = Get(url);
      EXPECT_EQ(result.status, FetchStatus::NetworkError) << url;
      EXPECT_EQ(result.detail, kProxyCertificateNotVerified) << url;
      EXPECT_EQ(result.reason, FailureText(Failure::ProxyCertificate)) << url;
      EXPECT_EQ(result.body, "") << url;
    }
  }
  // Refused in the proxy's handshake: no tunnel was asked for, no request was made.
  EXPECT_TRUE(web.Tunnels().empty());
  EXPECT_TRUE(web.Requests().empty());
}

TEST_F(HttpsTest, NoProxyNamesHostsReachedDirectly) {
  web.Serve("http://127.0.0.1:", {200, "direct"});
  const std::string url = "http://127.0.0.1:" + std::to_string(web.Port()) + "/page";
  for (const bool bypass : {false, true}) {
    if (bypass) ::setenv("no_proxy", "127.0.0.1", 1);
    const FetchResult result = Get(url);
    ASSERT_EQ(result.status, FetchStatus::Ok) << result.detail;
    // Through a proxy the request line holds the whole address; directly only the path.
    const std::string line = bypass ? "GET /page HTTP/1.1\r\n" : "GET " + url + " HTTP/1.1\r\n";
    EXPECT_EQ(web.LastRequest().rfind(line, 0), 0u) << web.LastRequest();
  }
}

}  // namespace
}  // namespace ts::net
