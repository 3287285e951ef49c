#include "reliability/RawServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace ts::test {

RawServer::RawServer(Script script) : m_script(std::move(script)) {
  m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(m_listener, 8) != 0 ||
      ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("RawServer: no loopback socket");
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { Run(); });
}

RawServer::~RawServer() {
  m_stop.store(true);
  m_thread.join();
  ::close(m_listener);
}

std::string RawServer::ProxyUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

void RawServer::Run() {
  while (!m_stop.load()) {
    pollfd waiting{m_listener, POLLIN, 0};
    if (::poll(&waiting, 1, 50) <= 0) continue;
    const int fd = ::accept(m_listener, nullptr, nullptr);
    if (fd < 0) continue;
    // The request head, bounded in size and time.
    std::string head;
    char buffer[4096];
    pollfd reading{fd, POLLIN, 0};
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !m_stop.load() &&
           ::poll(&reading, 1, 2000) > 0) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      head.append(buffer, static_cast<std::size_t>(n));
    }
    auto send = [&](const std::string& bytes) {
      std::size_t at = 0;
      while (at < bytes.size() && !m_stop.load()) {
        pollfd writable{fd, POLLOUT, 0};
        if (::poll(&writable, 1, 100) <= 0) continue;
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
        m_sent += static_cast<std::size_t>(n);
      }
      return at == bytes.size();
    };
    m_script(send, m_stop);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }
}

}  // namespace ts::test
