// Servers that misbehave: every fetch ends, with a status, in bounded time and memory.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "net/Fetch.h"
#include "net/NetTexts.h"
#include "reliability/RawServer.h"
#include "support/FakeWeb.h"

namespace ts {
namespace {

using Clock = std::chrono::steady_clock;
using Send = std::function<bool(const std::string&)>;

struct Fault {
  const char* name;
  test::RawServer::Script script;
  bool completes;  // a complete download is the right outcome
  // How a fetch without a byte limit must end, when only one way is right.
  std::optional<net::FetchStatus> unlimitedStatus = {};
};

// Stalls until the client goes away or the server stops (bounded by the stall time-out).
void Hold(const std::atomic<bool>& stop) {
  for (int i = 0; i < 200 && !stop.load(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
}

std::vector<Fault> Faults() {
  return {
      {"accepts_and_never_answers", [](const Send&, const std::atomic<bool>& stop) { Hold(stop); },
       false},
      {"stops_mid_body",
       [](const Send& send, const std::atomic<bool>&) {
         send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(300, 'a'));
       },
       false},
      {"garbage_status_line",
       [](const Send& send, const std::atomic<bool>&) { send("SPAM 2x0 ???\r\n\r\nbody"); }, false},
      {"one_megabyte_of_headers",
       [](const Send& send, const std::atomic<bool>&) {
         if (!send("HTTP/1.1 200 OK\r\n")) return;
         const std::string line = "X-Filler: " + std::string(1000, 'h') + "\r\n";
         for (int i = 0; i < 1024; ++i)
           if (!send(line)) return;
         send("Content-Length: 2\r\n\r\nok");
       },
       false},
      {"one_header_line_of_a_megabyte",
       [](const Send& send, const std::atomic<bool>&) {
         send("HTTP/1.1 200 OK\r\nX-Long: " + std::string(1 << 20, 'h') + "\r\n\r\n");
       },
       false},
      {"streams_forever_without_length",
       [](const Send& send, const std::atomic<bool>& stop) {
         if (!send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
         const std::string chunk(64 * 1024, 'x');
         // Far beyond any cap; the client hangs up first.
         for (int i = 0; i < 4096 && !stop.load(); ++i)
           if (!send(chunk)) return;
       },
       false, net::FetchStatus::TooLarge},
      {"endless_chunks",
       [](const Send& send, const std::atomic<bool>& stop) {
         if (!send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
         const std::string chunk = "10000\r\n" + std::string(0x10000, 'y') + "\r\n";
         for (int i = 0; i < 4096 && !stop.load(); ++i)
           if (!send(chunk)) return;
       },
       false, net::FetchStatus::TooLarge},
      {"drips_one_byte_at_a_time_then_ends",
       [](const Send& send, const std::atomic<bool>&) {
         send("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n");
         for (int i = 0; i < 20; ++i) {
           if (!send("d")) return;
           std::this_thread::sleep_for(std::chrono::milliseconds(5));
         }
       },
       true},
  };
}

class NetFault : public ::testing::TestWithParam<std::tuple<Fault, int>> {
 protected:
  NetFault() { net::SetFetchTimeoutsForTesting(2000, 1); }
  ~NetFault() override { net::ResetFetchTimeouts(); }
};

TEST_P(NetFault, EndsWithAStatusInBoundedTimeAndMemory) {
  const auto& [fault, byteLimit] = GetParam();
  test::RawServer server(fault.script);
  test::ScopedProxy proxy(server.ProxyUrl());
  const auto start = Clock::now();
  const net::FetchResult result =
      net::Fetch({.url = "http://search.fault.example/q?x=1", .byteLimit = byteLimit});
  const auto seconds = std::chrono::duration<double>(Clock::now() - start).count();

  // A correctness bound: the stall time-out is 1 s; a loaded machine gets plenty more.
  EXPECT_LT(seconds, 30.0);
  if (fault.completes) {
    EXPECT_TRUE(result.Ok()) << result.detail;
  } else if (result.Ok()) {
    // A byte limit reached counts as complete; nothing else may.
    EXPECT_NE(byteLimit, 0);
    EXPECT_TRUE(result.cutShort);
  } else {
    EXPECT_FALSE(result.reason.empty()) << "a failure says why";
  }
  if (byteLimit == 0 && fault.unlimitedStatus) {
    EXPECT_EQ(result.status, *fault.unlimitedStatus);
  }
  const std::size_t cap =
      byteLimit != 0 ? static_cast<std::size_t>(byteLimit) : net::kMaxContentBytes;
  EXPECT_LE(result.body.size(), cap + 64 * 1024) << result.detail;
}

INSTANTIATE_TEST_SUITE_P(Servers, NetFault,
                         ::testing::Combine(::testing::ValuesIn(Faults()),
                                            ::testing::Values(0, 4000)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_limited" : "_unlimited");
                         });

}  // namespace
}  // namespace ts
