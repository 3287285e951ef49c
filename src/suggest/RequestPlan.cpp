#include "suggest/RequestPlan.h"

#include <QDateTime>
#include <algorithm>

#include "core/Text.h"

namespace ts::suggest {

void RequestPlan::Add(const std::string& host, int perHost, Ms pauseMs, PlannedRequest request) {
  auto it =
      std::find_if(m_hosts.begin(), m_hosts.end(), [&](const Host& h) { return h.name == host; });
  if (it == m_hosts.end()) {
    m_hosts.push_back(Host{host, std::max(perHost, 1), std::max<Ms>(pauseMs, 0), {}, 0, 0, 0});
    it = m_hosts.end() - 1;
  }
  const int id = Total();
  m_requests.push_back(std::move(request));
  m_hostOf.push_back(static_cast<int>(it - m_hosts.begin()));
  m_slowDowns.push_back(0);
  it->queue.push_back(id);
}

std::optional<int> RequestPlan::Take(Ms now, Ms* wakeAt) {
  Ms earliest = -1;
  for (std::size_t k = 0; k < m_hosts.size(); ++k) {
    const std::size_t h = (m_nextHost + k) % m_hosts.size();
    Host& host = m_hosts[h];
    if (host.queue.empty() || host.inFlight >= host.perHost) continue;
    if (host.nextStart > now) {
      if (earliest < 0 || host.nextStart < earliest) earliest = host.nextStart;
      continue;
    }
    const int id = host.queue.front();
    host.queue.pop_front();
    ++host.inFlight;
    host.nextStart = now + host.pauseMs;
    m_nextHost = h + 1;
    return id;
  }
  if (wakeAt) *wakeAt = earliest;
  return std::nullopt;
}

void RequestPlan::Done(int id) {
  Host& host = HostOf(id);
  --host.inFlight;
  host.backOff = 0;
  ++m_finished;
}

RequestPlan::Ms RequestPlan::SlowDown(int id, Ms now, std::optional<Ms> retryAfterMs,
                                      int* dropped) {
  Host& host = HostOf(id);
  --host.inFlight;
  if (dropped) *dropped = 0;
  Ms wait = 0;
  if (retryAfterMs) {
    wait = *retryAfterMs;
  } else {
    host.backOff =
        host.backOff == 0 ? kFirstBackOffMs : std::min(2 * host.backOff, kLongestBackOffMs);
    wait = host.backOff;
  }
  if (wait > kLongestWaitMs) {
    const int count = 1 + static_cast<int>(host.queue.size());
    m_finished += count;
    host.queue.clear();
    if (dropped) *dropped = count;
    return -1;
  }
  if (++m_slowDowns.at(static_cast<std::size_t>(id)) > kMostSlowDowns) {
    ++m_finished;
    if (dropped) *dropped = 1;
    return -1;
  }
  host.queue.push_front(id);
  host.nextStart = std::max(host.nextStart, now + wait);
  return wait;
}

std::optional<RequestPlan::Ms> ParseRetryAfter(std::string_view value, const QDateTime& now) {
  const std::string text = core::Trim(value);
  if (text.empty()) return std::nullopt;
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // Anything longer than a day is simply long.
    if (text.size() > 6) return RequestPlan::Ms{86400} * 1000;
    return RequestPlan::Ms{std::stoi(text)} * 1000;
  }
  // HTTP dates end in "GMT", which Qt's RFC 2822 reader does not take.
  QString date = QString::fromStdString(text);
  if (date.endsWith(QLatin1String(" GMT")))
    date.replace(date.size() - 3, 3, QStringLiteral("+0000"));
  const QDateTime when = QDateTime::fromString(date, Qt::RFC2822Date);
  if (!when.isValid()) return std::nullopt;
  return std::max<RequestPlan::Ms>(now.msecsTo(when), 0);
}

std::string RetryAfterHeader(const std::vector<std::string>& headerLines) {
  constexpr std::string_view kName = "retry-after:";
  for (const std::string& line : headerLines)
    if (line.size() >= kName.size() &&
        core::EqualsNoCase(std::string_view(line).substr(0, kName.size()), kName))
      return core::Trim(std::string_view(line).substr(kName.size()));
  return {};
}

}  // namespace ts::suggest
