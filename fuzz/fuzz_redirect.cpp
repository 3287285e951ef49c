// libs: ts_net
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "net/Fetch.h"
#include "net/NetTexts.h"

// Fetch against a loopback server whose first answer is the input and whose later answers
// are a plain page, so every redirect the input asks for is followed (or refused) for real.
// http_proxy points every address at that server: nothing leaves 127.0.0.1.
namespace {

constexpr const char* kFollowUp =
    "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";

std::mutex g_lock;
std::string g_first;
int g_served = 0;
int g_listener = -1;

void ReadRequest(int fd) {
  std::string request;
  char buffer[4096];
  pollfd p{fd, POLLIN, 0};
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 &&
         poll(&p, 1, 2000) > 0) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<std::size_t>(n));
  }
}

void Serve() {
  for (;;) {
    const int fd = accept(g_listener, nullptr, nullptr);
    if (fd < 0) continue;
    std::string answer;
    {
      std::lock_guard<std::mutex> guard(g_lock);
      answer = g_served++ == 0 ? g_first : kFollowUp;
    }
    ReadRequest(fd);
    for (std::size_t at = 0; at < answer.size();) {
      const ssize_t n = send(fd, answer.data() + at, answer.size() - at, MSG_NOSIGNAL);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    shutdown(fd, SHUT_WR);
    close(fd);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(g_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(g_listener, 16) != 0 ||
      getsockname(g_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    std::abort();
  const std::string proxy = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  setenv("http_proxy", proxy.c_str(), 1);
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
                           "NO_PROXY", "HTTP_PROXY"})
    unsetenv(name);
  ts::net::SetFetchTimeoutsForTesting(2000, 2);
  std::thread(Serve).detach();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    g_first.assign(reinterpret_cast<const char*>(data), size);
    g_served = 0;
  }
  const ts::net::FetchResult result = ts::net::Fetch({.url = "http://origin.example/start?q=1"});
  // Every end but an answer says why.
  if (!result.Answered() && result.reason.empty()) __builtin_trap();
  if (result.Ok() != result.reason.empty()) __builtin_trap();
  return 0;
}
