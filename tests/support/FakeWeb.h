#pragma once
// A small web for tests: an HTTP/1.1 proxy on 127.0.0.1 whose pages each test scripts, for
// http addresses and, through CONNECT, for https ones.
//
//   ts::test::FakeWeb web;
//   web.Serve("http://suggest.overture.example/", {200, "<html>...</html>"});
//   web.Serve("https://duckduckgo.com/ac/", {200, "[\"q\", []]"});
//   ts::test::ScopedProxy proxy(web);  // from here on every Fetch goes to `web`
//   ... run the page or the worker ...
//   EXPECT_EQ(web.Requests().at(0), "http://suggest.overture.example/d/search?...");
//
// A request's absolute address is matched by prefix against the served addresses; the
// longest prefix wins; an address with no page gets "404 Not Found". Every answer carries
// Content-Length and closes its connection (unless the page keeps it alive). Requests()
// lists the absolute addresses in the order they arrived; LastRequest() is the raw text
// (request line and headers) of the last, and Visits() has each one's.
//
// A CONNECT to host:port is answered with "200 Connection established", then TLS with a
// certificate for host signed by a test CA made when first needed (CaFile() holds it, for
// SSL_CERT_FILE); the requests inside are served as above with "https://host" addresses.
// SetCertificate makes a host show a certificate that must not verify.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ts::test {

class FakeWeb {
 public:
  struct Page {
    Page() = default;
    Page(int status, std::string body) : status(status), body(std::move(body)) {}

    int status = 200;
    std::string body;
    std::vector<std::string> headers;     // extra raw header lines, without line ends
    std::string location;                 // sent as "Location: <location>" when not empty
    std::size_t pieceSize = 0;            // body written in pieces of this size; 0: at once
    int pieceDelayMs = 0;                 // pause before every piece
    int initialDelayMs = 0;               // pause before the status line
    bool silent = false;                  // read the request, never answer
    std::size_t closeAfter = kWholeBody;  // drop the connection after this many body bytes
    bool keepAlive = false;  // no "Connection: close"; stays open until the client closes it
    bool endless = false;    // no Content-Length; the body is sent again and again until the
                             // client hangs up
  };
  static constexpr std::size_t kWholeBody = static_cast<std::size_t>(-1);

  // What the TLS side shows for a host.
  enum class Certificate {
    Trusted,        // for the host, from the test CA
    UnknownIssuer,  // for the host, from a CA nobody trusts
    Expired,        // from the test CA, for the host, out of date since yesterday
    OtherHost,      // from the test CA, for other.example only
  };

  // A redirect answer: status 301, 302, 303, 307 or 308 with that Location.
  static Page Redirect(int status, std::string location);

  FakeWeb();
  ~FakeWeb();
  FakeWeb(const FakeWeb&) = delete;
  FakeWeb& operator=(const FakeWeb&) = delete;

  // Serves page for every address that starts with prefix (replacing an earlier one).
  void Serve(const std::string& prefix, Page page);
  // The certificate host shows from now on (Trusted unless set).
  void SetCertificate(const std::string& host, Certificate certificate);
  // A CONNECT to host is answered with status (403, 407, ...) and no tunnel from now on.
  void RefuseTunnel(const std::string& host, int status);
  // From now on the proxy itself speaks TLS, as an HTTPS proxy, showing a certificate of
  // the given kind for "localhost"; ProxyUrl() is then "https://localhost:<port>". Tunnels
  // run TLS inside that TLS.
  void BeHttpsProxy(Certificate certificate = Certificate::Trusted);

  int Port() const;
  // "http://127.0.0.1:<port>" (an HTTPS proxy: "https://localhost:<port>"), for http_proxy.
  std::string ProxyUrl() const;
  std::vector<std::string> Requests() const;
  std::string LastRequest() const;
  // When each request arrived and when its answer had been sent (or the connection ended),
  // in arrival order; answered is unset while a request is being answered.
  struct Visit {
    std::string url;
    std::string head;  // the request line and headers, as sent
    std::chrono::steady_clock::time_point arrived;
    std::chrono::steady_clock::time_point answered;
  };
  std::vector<Visit> Visits() const;
  // The "host:port" of every CONNECT, in order.
  std::vector<std::string> Tunnels() const;

  // The test CA's certificate (PEM), trusted by nothing but what is pointed at it; and a
  // folder holding it as c_rehash would, for SSL_CERT_DIR.
  static std::string CaFile();
  static std::string CaDir();

  // A loopback port on which nothing listens (connections are refused).
  static int UnusedPort();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// Points http_proxy and https_proxy at proxyUrl (none when empty) and clears the other proxy
// and certificate variables for its lifetime, so a developer's own settings cannot take over;
// restores them afterwards. Made from a fake web, it also sets SSL_CERT_FILE to its CA.
class ScopedProxy {
 public:
  explicit ScopedProxy(const std::string& proxyUrl);
  explicit ScopedProxy(const FakeWeb& web);
  ~ScopedProxy();
  ScopedProxy(const ScopedProxy&) = delete;
  ScopedProxy& operator=(const ScopedProxy&) = delete;

 private:
  struct Saved {
    std::string name;
    bool present;
    std::string value;
  };
  std::vector<Saved> m_saved;
};

}  // namespace ts::test
