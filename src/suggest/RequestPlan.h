#pragma once
// Which request of a search may start when. Requests queue per host, in the order given;
// a host has at most perHost requests in flight, and its requests start at least pauseMs
// apart. A host that answers "slow down" (HTTP 429 or 503) waits as long as it asked
// (Retry-After) or, when it did not say, 1 s, then 2 s, 4 s ... up to 16 s, and its request
// goes back to the front of its queue. Times are milliseconds on a steady clock.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QDateTime;

namespace ts::suggest {

struct PlannedRequest {
  int service = 0;
  std::string query;
  std::string address;
};

class RequestPlan {
 public:
  using Ms = std::int64_t;

  static constexpr Ms kFirstBackOffMs = 1000;
  static constexpr Ms kLongestBackOffMs = 16000;
  // A host that asks for a longer wait than this is left out of the search.
  static constexpr Ms kLongestWaitMs = 60000;
  // A request slowed down this often is given up.
  static constexpr int kMostSlowDowns = 4;

  // Adds a request for host; the host's rule is that of its first request.
  void Add(const std::string& host, int perHost, Ms pauseMs, PlannedRequest request);

  // The id of a request that may start now, or none; then wakeAt (if given) is the earliest
  // time a queued request could start, or -1 when only an answer can free one.
  std::optional<int> Take(Ms now, Ms* wakeAt = nullptr);
  const PlannedRequest& Request(int id) const {
    return m_requests.at(static_cast<std::size_t>(id));
  }

  // The request has its answer (or failed for good).
  void Done(int id);
  // The host asked to slow down. Returns the wait, or -1 when the request (or, for a wait
  // beyond kLongestWaitMs, every request of its host not yet started) is given up; dropped
  // (if given) gets the number of requests given up.
  Ms SlowDown(int id, Ms now, std::optional<Ms> retryAfterMs, int* dropped = nullptr);

  int Total() const { return static_cast<int>(m_requests.size()); }
  int Finished() const { return m_finished; }
  bool AllDone() const { return m_finished == Total(); }

 private:
  struct Host {
    std::string name;
    int perHost = 1;
    Ms pauseMs = 0;
    std::deque<int> queue;
    int inFlight = 0;
    Ms nextStart = 0;
    Ms backOff = 0;  // the last wait without Retry-After; 0 after an answer
  };
  Host& HostOf(int id) {
    return m_hosts.at(static_cast<std::size_t>(m_hostOf.at(static_cast<std::size_t>(id))));
  }

  std::vector<PlannedRequest> m_requests;
  std::vector<int> m_hostOf;
  std::vector<int> m_slowDowns;
  std::vector<Host> m_hosts;
  std::size_t m_nextHost = 0;  // where the next Take starts looking, so hosts take turns
  int m_finished = 0;
};

// A Retry-After value (seconds, or an HTTP date) as milliseconds from now; none when it is
// neither. A date in the past is 0.
std::optional<RequestPlan::Ms> ParseRetryAfter(std::string_view value, const QDateTime& now);
// The Retry-After value among raw header lines ("Retry-After: 5"), or empty.
std::string RetryAfterHeader(const std::vector<std::string>& headerLines);

}  // namespace ts::suggest
