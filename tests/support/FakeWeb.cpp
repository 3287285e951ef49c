#include "support/FakeWeb.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include "support/FakeWebTls.h"

namespace ts::test {

namespace {

constexpr std::size_t kMaxRequestHead = 64 * 1024;

const char* ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// One side of a connection: the socket itself, or the TLS session over it.
struct Stream {
  int fd;
  SSL* ssl = nullptr;

  // Bytes read, or 0 once the peer has closed or failed.
  std::size_t Recv(char* data, std::size_t size) {
    const long got = ssl ? SSL_read(ssl, data, static_cast<int>(size)) : ::recv(fd, data, size, 0);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }

  bool SendAll(const char* data, std::size_t size) {
    while (size > 0) {
      const long sent =
          ssl ? SSL_write(ssl, data, static_cast<int>(size)) : ::send(fd, data, size, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data += sent;
      size -= static_cast<std::size_t>(sent);
    }
    return true;
  }
};

// Reads a request head, through its blank line; false when the connection ends first.
bool ReadHead(Stream& stream, std::string& head) {
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
    const std::size_t got = stream.Recv(buffer, sizeof buffer);
    if (got == 0) break;
    head.append(buffer, got);
  }
  const std::size_t end = head.find("\r\n\r\n");
  if (end == std::string::npos) return false;
  head.resize(end + 4);
  return true;
}

// The second word of the request line.
std::string TargetOf(const std::string& head) {
  const std::size_t first = head.find(' ');
  const std::size_t second = head.find(' ', first + 1);
  if (first == std::string::npos || second == std::string::npos) return {};
  return head.substr(first + 1, second - first - 1);
}

// The request target as an absolute address (requests through a proxy already are; those
// inside a tunnel name their host in Host).
std::string AbsoluteUrl(const std::string& head, const std::string& scheme) {
  const std::string target = TargetOf(head);
  if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0) return target;
  std::string host;
  const std::size_t at = head.find("\r\nHost: ");
  if (at != std::string::npos) {
    const std::size_t begin = at + 8;
    host = head.substr(begin, head.find("\r\n", begin) - begin);
  }
  return scheme + host + target;
}

// The host of a CONNECT target "host:port" or "[v6]:port".
std::string HostOf(const std::string& authority) {
  std::string host = authority.substr(0, authority.rfind(':'));
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  return host;
}

}  // namespace

struct FakeWeb::Impl {
  int listenFd = -1;
  int wakePipe[2] = {-1, -1};
  int port = 0;

  mutable std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  std::map<std::string, Page> pages;
  std::map<std::string, Certificate> certificates;
  std::map<std::string, int> refusals;
  std::optional<Certificate> proxyCertificate;  // set: the proxy speaks TLS
  std::vector<std::string> requests;
  std::vector<FakeWeb::Visit> visits;
  std::vector<std::string> tunnels;
  std::string lastRequest;
  std::set<int> openFds;
  // Each connection's handler, by number; finished ones are joined at the next accept, so
  // a long run does not keep every ended thread's stack.
  std::map<std::size_t, std::thread> connections;
  std::vector<std::size_t> finished;
  std::size_t nextConnection = 0;
  std::thread acceptor;

  void AcceptLoop();
  void Handle(int fd);
  void Tunnel(Stream& client, const std::string& head);
  // Carries bytes between the client's TLS session and the socket inner, until either ends.
  void Relay(Stream& client, int inner);
  void Carry(Stream& client, int inner);
  void Respond(Stream& stream, const std::string& head, const std::string& scheme);
  void Answer(Stream& stream, const Page& page);
  // Waits ms unless the server stops first; false when it stops.
  bool Pause(int ms);
  Page PageFor(const std::string& url) const;
};

FakeWeb::Page FakeWeb::Redirect(int status, std::string location) {
  Page page;
  page.status = status;
  page.location = std::move(location);
  page.body = "moved";
  return page;
}

FakeWeb::FakeWeb() : m_impl(std::make_unique<Impl>()) {
  Impl& s = *m_impl;
  s.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s.listenFd < 0 || ::pipe2(s.wakePipe, O_CLOEXEC) != 0)
    throw std::runtime_error("FakeWeb: no socket");
  const int one = 1;
  ::setsockopt(s.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(s.listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(s.listenFd, 64) != 0 ||
      ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("FakeWeb: cannot listen on 127.0.0.1");
  s.port = ntohs(address.sin_port);
  s.acceptor = std::thread([&s] { s.AcceptLoop(); });
}

FakeWeb::~FakeWeb() {
  Impl& s = *m_impl;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stopping = true;
    // Wakes handlers blocked in recv or send.
    for (int fd : s.openFds) ::shutdown(fd, SHUT_RDWR);
  }
  s.stopped.notify_all();
  const char byte = 0;
  [[maybe_unused]] ssize_t ignored = ::write(s.wakePipe[1], &byte, 1);
  s.acceptor.join();
  for (auto& [number, t] : s.connections) t.join();
  ::close(s.listenFd);
  ::close(s.wakePipe[0]);
  ::close(s.wakePipe[1]);
}

void FakeWeb::Serve(const std::string& prefix, Page page) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->pages[prefix] = std::move(page);
}

void FakeWeb::SetCertificate(const std::string& host, Certificate certificate) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->certificates[host] = certificate;
}

void FakeWeb::RefuseTunnel(const std::string& host, int status) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->refusals[host] = status;
}

void FakeWeb::BeHttpsProxy(Certificate certificate) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->proxyCertificate = certificate;
}

int FakeWeb::Port() const { return m_impl->port; }

std::string FakeWeb::ProxyUrl() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return (m_impl->proxyCertificate ? "https://localhost:" : "http://127.0.0.1:") +
         std::to_string(m_impl->port);
}

std::vector<std::string> FakeWeb::Requests() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->requests;
}

std::vector<FakeWeb::Visit> FakeWeb::Visits() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->visits;
}

std::string FakeWeb::LastRequest() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->lastRequest;
}

std::vector<std::string> FakeWeb::Tunnels() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->tunnels;
}

std::string FakeWeb::CaFile() { return tls::CaFile(); }

std::string FakeWeb::CaDir() { return tls::CaDir(); }

int FakeWeb::UnusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

void FakeWeb::Impl::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex);
    if (stopping) {
      ::close(fd);
      return;
    }
    for (std::size_t number : finished) {
      connections[number].join();
      connections.erase(number);
    }
    finished.clear();
    openFds.insert(fd);
    const std::size_t number = nextConnection++;
    connections.emplace(number, std::thread([this, fd, number] {
                          // A TLS write to a client that has gone raises SIGPIPE; blocked, it is
                          // only an error.
                          sigset_t pipe;
                          sigemptyset(&pipe);
                          sigaddset(&pipe, SIGPIPE);
                          pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
                          Handle(fd);
                          std::lock_guard<std::mutex> done(mutex);
                          finished.push_back(number);
                        }));
  }
}

bool FakeWeb::Impl::Pause(int ms) {
  std::unique_lock<std::mutex> lock(mutex);
  return !stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
}

FakeWeb::Page FakeWeb::Impl::PageFor(const std::string& url) const {
  const Page* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& [prefix, page] : pages) {
    if (url.rfind(prefix, 0) == 0 && (!best || prefix.size() > bestLength)) {
      best = &page;
      bestLength = prefix.size();
    }
  }
  if (best) return *best;
  Page missing;
  missing.status = 404;
  missing.body = "<html><body>Not Found</body></html>";
  return missing;
}

void FakeWeb::Impl::Handle(int fd) {
  std::optional<Certificate> certificate;
  {
    std::lock_guard<std::mutex> lock(mutex);
    certificate = proxyCertificate;
  }
  Stream client{fd};
  // A client that refuses the proxy's certificate ends the handshake here.
  if (certificate) {
    client.ssl = SSL_new(tls::ContextFor("localhost", *certificate));
    if (client.ssl) SSL_set_fd(client.ssl, fd);
  }
  std::string head;
  if ((!certificate || (client.ssl && SSL_accept(client.ssl) == 1)) && ReadHead(client, head)) {
    if (head.rfind("CONNECT ", 0) == 0)
      Tunnel(client, head);
    else
      Respond(client, head, "http://");
    if (client.ssl) SSL_shutdown(client.ssl);
  }
  if (client.ssl) SSL_free(client.ssl);
  std::lock_guard<std::mutex> lock(mutex);
  openFds.erase(fd);
  ::close(fd);
}

void FakeWeb::Impl::Tunnel(Stream& client, const std::string& head) {
  const std::string authority = TargetOf(head);
  const std::string host = HostOf(authority);
  Certificate certificate = Certificate::Trusted;
  int status = 200;
  {
    std::lock_guard<std::mutex> lock(mutex);
    tunnels.push_back(authority);
    const auto it = certificates.find(host);
    if (it != certificates.end()) certificate = it->second;
    const auto refused = refusals.find(host);
    if (refused != refusals.end()) status = refused->second;
  }
  const std::string answer = status == 200 ? "HTTP/1.1 200 Connection established\r\n\r\n"
                                           : "HTTP/1.1 " + std::to_string(status) + " " +
                                                 ReasonOf(status) + "\r\nContent-Length: 0\r\n\r\n";
  if (!client.SendAll(answer.data(), answer.size()) || status != 200) return;
  SSL* ssl = SSL_new(tls::ContextFor(host, certificate));
  if (!ssl) return;
  // Through an HTTPS proxy the host's TLS runs inside the proxy's: over one end of a socket
  // pair whose other end a relay carries to and from the client's session.
  int pair[2] = {client.fd, -1};
  std::thread relay;
  if (client.ssl) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      SSL_free(ssl);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      openFds.insert(pair[0]);
      openFds.insert(pair[1]);
    }
    relay = std::thread([this, &client, inner = pair[1]] { Relay(client, inner); });
  }
  SSL_set_fd(ssl, pair[0]);
  Stream secure{pair[0], ssl};
  std::string inner;
  // A client that refuses the certificate ends the handshake here.
  if (SSL_accept(ssl) == 1 && ReadHead(secure, inner)) {
    Respond(secure, inner, "https://");
    SSL_shutdown(ssl);  // closes as a server does, so a cut body shows as one
  }
  SSL_free(ssl);
  if (!relay.joinable()) return;
  ::shutdown(pair[0], SHUT_RDWR);
  relay.join();
  std::lock_guard<std::mutex> lock(mutex);
  for (int fd : pair) {
    openFds.erase(fd);
    ::close(fd);
  }
}

void FakeWeb::Impl::Relay(Stream& client, int inner) {
  Carry(client, inner);
  // Either side gone: the host's side learns of it too.
  ::shutdown(inner, SHUT_RDWR);
}

void FakeWeb::Impl::Carry(Stream& client, int inner) {
  char buffer[16384];
  for (;;) {
    pollfd fds[2] = {{client.fd, POLLIN, 0}, {inner, POLLIN, 0}};
    // Bytes the client's session has already decrypted wait in it, not on the socket.
    if (SSL_pending(client.ssl) == 0 && ::poll(fds, 2, -1) < 0) continue;
    if (SSL_pending(client.ssl) > 0 || (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      const std::size_t got = client.Recv(buffer, sizeof buffer);
      if (got == 0 || ::send(inner, buffer, got, MSG_NOSIGNAL) != static_cast<long>(got)) return;
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      const long got = ::recv(inner, buffer, sizeof buffer, 0);
      if (got <= 0 || !client.SendAll(buffer, static_cast<std::size_t>(got))) return;
    }
  }
}

void FakeWeb::Impl::Respond(Stream& stream, const std::string& head, const std::string& scheme) {
  Page page;
  std::size_t visit = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const std::string url = AbsoluteUrl(head, scheme);
    requests.push_back(url);
    visit = visits.size();
    visits.push_back({url, head, std::chrono::steady_clock::now(), {}});
    lastRequest = head;
    page = PageFor(url);
  }
  Answer(stream, page);
  {
    std::lock_guard<std::mutex> lock(mutex);
    visits[visit].answered = std::chrono::steady_clock::now();
  }
  // A kept-alive connection ends when the client closes it (or the server stops).
  char buffer[4096];
  if (page.keepAlive)
    while (stream.Recv(buffer, sizeof buffer) > 0) {
    }
}

void FakeWeb::Impl::Answer(Stream& stream, const Page& page) {
  if (page.silent) {
    std::unique_lock<std::mutex> lock(mutex);
    stopped.wait(lock, [this] { return stopping; });
    return;
  }
  if (page.initialDelayMs > 0 && !Pause(page.initialDelayMs)) return;
  std::string head =
      "HTTP/1.1 " + std::to_string(page.status) + " " + ReasonOf(page.status) + "\r\n";
  if (!page.endless) head += "Content-Length: " + std::to_string(page.body.size()) + "\r\n";
  if (!page.keepAlive) head += "Connection: close\r\n";
  if (!page.location.empty()) head += "Location: " + page.location + "\r\n";
  for (const std::string& line : page.headers) head += line + "\r\n";
  head += "\r\n";
  if (!stream.SendAll(head.data(), head.size())) return;
  if (page.endless) {
    while (!page.body.empty() && stream.SendAll(page.body.data(), page.body.size()))
      if (page.pieceDelayMs > 0 && !Pause(page.pieceDelayMs)) return;
    return;
  }

  const std::size_t limit = std::min(page.closeAfter, page.body.size());
  const std::size_t piece = page.pieceSize ? page.pieceSize : page.body.size();
  for (std::size_t at = 0; at < limit; at += piece) {
    if (page.pieceDelayMs > 0 && !Pause(page.pieceDelayMs)) return;
    if (!stream.SendAll(page.body.data() + at, std::min(piece, limit - at))) return;
  }
}

ScopedProxy::ScopedProxy(const std::string& proxyUrl) {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                           "ALL_PROXY", "no_proxy", "NO_PROXY", "SSL_CERT_FILE", "SSL_CERT_DIR"}) {
    const char* value = std::getenv(name);
    m_saved.push_back({name, value != nullptr, value ? value : ""});
    ::unsetenv(name);
  }
  if (proxyUrl.empty()) return;
  ::setenv("http_proxy", proxyUrl.c_str(), 1);
  ::setenv("https_proxy", proxyUrl.c_str(), 1);
}

ScopedProxy::ScopedProxy(const FakeWeb& web) : ScopedProxy(web.ProxyUrl()) {
  ::setenv("SSL_CERT_FILE", FakeWeb::CaFile().c_str(), 1);
}

ScopedProxy::~ScopedProxy() {
  for (const Saved& s : m_saved) {
    if (s.present)
      ::setenv(s.name.c_str(), s.value.c_str(), 1);
    else
      ::unsetenv(s.name.c_str());
  }
}

}  // namespace ts::test
