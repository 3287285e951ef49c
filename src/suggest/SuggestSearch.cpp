#include "suggest/SuggestSearch.h"

#include <QDateTime>
#include <algorithm>

#include "core/AppInfo.h"
#include "suggest/OpenSearch.h"

namespace ts::suggest {

Reply ReplyOf(net::FetchResult result) {
  Reply reply;
  reply.status = result.status;
  reply.httpStatus = result.httpCode;
  reply.retryAfter = RetryAfterHeader(result.head);
  reply.reason = std::move(result.reason);
  reply.body = std::move(result.body);
  return reply;
}

std::string ProblemOf(const Service& service, const Reply& reply,
                      std::vector<std::string>& suggestions) {
  switch (reply.status) {
    case net::FetchStatus::Ok:
    case net::FetchStatus::HttpError: break;
    case net::FetchStatus::ConsentPage:
      return service.name + " asked for a consent page instead of answering.";
    case net::FetchStatus::LoginPage:
      return service.name + " asked for a login page instead of answering.";
    case net::FetchStatus::Denied:
    case net::FetchStatus::Redirect:
    case net::FetchStatus::TooLarge:
    case net::FetchStatus::SinkStopped:
    case net::FetchStatus::NetworkError:
    case net::FetchStatus::Aborted: return service.name + ": " + reply.reason;
  }
  if (reply.httpStatus != 200) return StatusProblem(service.name, reply.httpStatus);
  if (!ParseAnswer(service.form, reply.body, suggestions))
    return NotASuggestionList(service.name) + ".";
  return {};
}

SuggestRequest::SuggestRequest(net::FetchRequest request, std::shared_ptr<std::atomic<int>> alive)
    : FetchJob(std::move(request)), m_alive(std::move(alive)) {
  ++*m_alive;
}

SuggestRequest::~SuggestRequest() { --*m_alive; }

void SuggestRequest::Finish(net::FetchResult result) {
  // The reply goes by value: Qt copies it into the queued call on this thread.
  emit finished(ReplyOf(std::move(result)));
}

SuggestSearch::SuggestSearch(QObject* parent) : QObject(parent) {
  m_wake.setSingleShot(true);
  // A coarse timer may fire early, which would cut a pause short.
  m_wake.setTimerType(Qt::PreciseTimer);
  connect(&m_wake, &QTimer::timeout, this, &SuggestSearch::StartDue);
  m_clock.start();
}

// Workers still running report to no one: the search is their signals' context.
SuggestSearch::~SuggestSearch() { Abort(); }

int SuggestSearch::ActiveWorkers() const { return m_workers->load(); }

void SuggestSearch::Start(const std::vector<Service>& services,
                          const std::vector<PlannedQuery>& queries, const Market& market) {
  Abort();
  m_services = services;
  m_queries = queries;
  m_queryOf.clear();
  m_headers = core::ProgramRequestHeaders(market.language, market.region);
  m_plan = RequestPlan();
  // Service by service, so the first answers of each arrive early.
  for (std::size_t q = 0; q < queries.size(); ++q)
    for (std::size_t s = 0; s < services.size(); ++s) {
      const std::string address = ServiceAddress(services[s], queries[q].query, market);
      m_plan.Add(HostOf(address), services[s].perHost, services[s].pauseMs,
                 PlannedRequest{static_cast<int>(s), queries[q].query, address});
      m_queryOf.push_back(static_cast<int>(q));
    }
  m_running = m_plan.Total() > 0;
  emit progressed(0, m_plan.Total());
  if (!m_running) {
    emit finished();
    return;
  }
  StartDue();
}

void SuggestSearch::Abort() {
  ++m_generation;
  m_wake.stop();
  for (auto& [id, job] : m_jobs) job->Abort();
  m_jobs.clear();
  m_running = false;
}

void SuggestSearch::StartDue() {
  if (!m_running) return;
  RequestPlan::Ms wake = -1;
  while (std::optional<int> id = m_plan.Take(m_clock.elapsed(), &wake)) Launch(*id);
  if (wake >= 0)
    m_wake.start(static_cast<int>(std::max<RequestPlan::Ms>(wake - m_clock.elapsed(), 0)));
}

void SuggestSearch::Launch(int id) {
  auto job = std::make_shared<SuggestRequest>(
      net::FetchRequest{.url = m_plan.Request(id).address, .headers = m_headers}, m_workers);
  m_jobs[id] = job;
  const int generation = m_generation;
  connect(
      job.get(), &SuggestRequest::finished, this,
      [this, id, generation](const Reply& reply) {
        if (generation == m_generation) OnReply(id, reply);
      },
      Qt::QueuedConnection);
  // StartJob hands the job back to this thread to be destroyed, so the search's end never
  // disconnects from a job its worker is destroying.
  net::StartJob(job);
}

void SuggestSearch::OnReply(int id, const Reply& reply) {
  m_jobs.erase(id);
  Settle(id, reply);
  emit progressed(m_plan.Finished(), m_plan.Total());
  if (m_plan.AllDone()) {
    m_running = false;
    m_wake.stop();
    emit finished();
    return;
  }
  StartDue();
}

void SuggestSearch::Settle(int id, const Reply& reply) {
  const int service = m_plan.Request(id).service;
  const std::string& name = m_services[static_cast<std::size_t>(service)].name;
  if (reply.status == net::FetchStatus::HttpError &&
      (reply.httpStatus == 429 || reply.httpStatus == 503)) {
    int dropped = 0;
    const RequestPlan::Ms wait = m_plan.SlowDown(
        id, m_clock.elapsed(), ParseRetryAfter(reply.retryAfter, QDateTime::currentDateTimeUtc()),
        &dropped);
    if (wait >= 0) {
      emit slowedDown(service, static_cast<int>(wait));
    } else if (dropped > 1) {
      emit problem(service, QString::fromStdString(name + " asked to wait too long; " +
                                                   std::to_string(dropped) +
                                                   " of its requests are left out."));
    } else {
      emit problem(service,
                   QString::fromStdString(
                       name + " kept asking to slow down; some of its suggestions are missing."));
    }
    return;
  }
  m_plan.Done(id);
  std::vector<std::string> suggestions;
  const std::string why =
      ProblemOf(m_services[static_cast<std::size_t>(service)], reply, suggestions);
  const int query = m_queryOf.at(static_cast<std::size_t>(id));
  if (why.empty())
    emit answered(service, suggestions, query, m_queries[static_cast<std::size_t>(query)].group);
  else
    emit problem(service, QString::fromStdString(why));
}

}  // namespace ts::suggest
