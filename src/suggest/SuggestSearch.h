#pragma once
// The requests of one Suggest search, run on worker threads at the pace RequestPlan allows.
//
//   SuggestSearch search;
//   connect(&search, &SuggestSearch::answered, page, &Page::OnAnswer);   // and the others
//   search.Start(services, PlanQueries(phrase, expand, ticked), market);
//   ... search.Abort();
//
// Each request is a job (SuggestRequest) that runs on a worker thread (StartJob, so the
// program's end cuts it short and waits for it) and reports by a queued signal whose context
// is the search; the search then emits its own signals on the user-interface thread. Every report
// is checked against the generation of its search: once Abort (or a new Start) has moved the
// generation on, a report still arriving is dropped, so nothing more of an aborted search is shown.
// Abort also stops every running transfer.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/FetchJob.h"
#include "suggest/Modifiers.h"
#include "suggest/RequestPlan.h"
#include "suggest/Services.h"

namespace ts::suggest {

// What a worker brings back from one request.
struct Reply {
  net::FetchStatus status = net::FetchStatus::NetworkError;
  long httpStatus = 0;     // 0 when unknown
  std::string retryAfter;  // the Retry-After value, if the answer had one
  std::string reason;      // why the answer did not come, for the user
  std::string body;

  // An answer came, whatever its status code.
  bool Answered() const {
    return status == net::FetchStatus::Ok || status == net::FetchStatus::HttpError;
  }
};

// The reply of a fetch's result.
Reply ReplyOf(net::FetchResult result);

// One request of a search.
class SuggestRequest : public net::FetchJob {
  Q_OBJECT

 public:
  // alive counts the requests of the search that still exist.
  SuggestRequest(net::FetchRequest request, std::shared_ptr<std::atomic<int>> alive);
  ~SuggestRequest() override;

 signals:
  void finished(const ts::suggest::Reply& reply);

 private:
  void Finish(net::FetchResult result) override;

  std::shared_ptr<std::atomic<int>> m_alive;
};

class SuggestSearch : public QObject {
  Q_OBJECT

 public:
  explicit SuggestSearch(QObject* parent = nullptr);
  ~SuggestSearch() override;

  // Asks every service each query; an earlier search is aborted first.
  void Start(const std::vector<Service>& services, const std::vector<PlannedQuery>& queries,
             const Market& market);
  void Abort();
  bool Running() const { return m_running; }
  int Total() const { return m_plan.Total(); }
  int Finished() const { return m_plan.Finished(); }
  // Requests whose transfer is under way (tests and the benchmark watch this).
  int InFlight() const { return static_cast<int>(m_jobs.size()); }
  // Requests not yet ended and released, also those of an aborted search.
  int ActiveWorkers() const;

 signals:
  // rank: the query's index in the plan given to Start; group: its group.
  void answered(int service, const std::vector<std::string>& suggestions, int rank,
                const std::string& group);
  // A sentence for the user: an answer that could not be used, or a failure.
  void problem(int service, const QString& text);
  void slowedDown(int service, int waitMs);
  void progressed(int finished, int total);
  void finished();

 private:
  void StartDue();
  void Launch(int id);
  void OnReply(int id, const Reply& reply);
  void Settle(int id, const Reply& reply);

  std::vector<Service> m_services;
  std::vector<PlannedQuery> m_queries;
  std::vector<int> m_queryOf;          // per request of the plan, its query
  std::vector<std::string> m_headers;  // of every request: the program's agent, the language
  RequestPlan m_plan;
  std::map<int, std::shared_ptr<SuggestRequest>> m_jobs;
  QElapsedTimer m_clock;
  QTimer m_wake;
  int m_generation = 0;
  bool m_running = false;
  std::shared_ptr<std::atomic<int>> m_workers = std::make_shared<std::atomic<int>>(0);
};

// Why a reply that is not a slow-down brings no suggestions (a sentence naming the service),
// or empty when it does: then suggestions holds them.
std::string ProblemOf(const Service& service, const Reply& reply,
                      std::vector<std::string>& suggestions);

}  // namespace ts::suggest
