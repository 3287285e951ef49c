#pragma once
// A loopback server that answers every connection with a scripted byte stream, for the
// faults the fake web does not play: garbage status lines, oversized headers, endless bodies.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace ts::test {

class RawServer {
 public:
  // Called once per connection after the request head was read; keeps writing with send()
  // until it returns false or stop() is set. Returns when the answer is done.
  using Script = std::function<void(const std::function<bool(const std::string&)>& send,
                                    const std::atomic<bool>& stop)>;

  explicit RawServer(Script script);
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  std::string ProxyUrl() const;
  // Bytes written to all connections so far.
  std::size_t BytesSent() const { return m_sent.load(); }

 private:
  void Run();
  Script m_script;
  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<std::size_t> m_sent{0};
  std::thread m_thread;
};

}  // namespace ts::test
