#include "reliability/RawServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace ts::test {

RawServer::RawServer(Script script) : script_(std::move(script)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 8) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("RawServer: no loopback socket");
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
}

RawServer::~RawServer() {
  stop_.store(true);
  thread_.join();
  ::close(listener_);
}

std::string RawServer::ProxyUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void RawServer::Run() {
  while (!stop_.load()) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 50) <= 0) continue;
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) continue;
    // The request head, bounded in size and time.
    std::string head;
    char buffer[4096];
    pollfd reading{fd, POLLIN, 0};
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stop_.load() &&
           ::poll(&reading, 1, 2000) > 0) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      head.append(buffer, static_cast<std::size_t>(n));
    }
    auto send = [&](const std::string& bytes) {
      std::size_t at = 0;
      while (at < bytes.size() && !stop_.load()) {
        pollfd writable{fd, POLLOUT, 0};
        if (::poll(&writable, 1, 100) <= 0) continue;
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
        sent_ += static_cast<std::size_t>(n);
      }
      return at == bytes.size();
    };
    script_(send, stop_);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }
}

}  // namespace ts::test
