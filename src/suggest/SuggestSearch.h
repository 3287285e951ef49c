#pragma once
// The requests of one Suggest search, run on worker threads at the pace RequestPlan allows.
//
//   SuggestSearch search;
//   connect(&search, &SuggestSearch::answered, page, &Page::OnAnswer);   // and the others
//   search.Start(services, QueriesFor(phrase, expand), market);
//   ... search.Abort();
//
// Each request is a job that runs Fetch on a worker thread (StartWorker, so the program's
// end cuts it short and waits for it) and hands its answer back by a queued call; the search
// then emits its signals on the user-interface thread. Every answer carries the generation
// of its search: once Abort (or a new Start) has moved the generation on, an answer still
// arriving is dropped, so nothing more of an aborted search is shown. Abort also asks every
// running transfer to stop. A search that is destroyed first aborts; workers that end
// later find no one to tell.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "suggest/RequestPlan.h"
#include "suggest/Services.h"

namespace ts {
class DownloadJob;
}

namespace ts::suggest {

// What a worker brings back from one request.
struct Reply {
  bool fetched = false;    // the transfer completed
  long httpStatus = 0;     // 0 when unknown
  std::string retryAfter;  // the Retry-After value, if the answer had one
  std::string failure;     // why the transfer failed, for the user
  std::string body;
};

class SuggestSearch : public QObject {
  Q_OBJECT

public:
  explicit SuggestSearch(QObject* parent = nullptr);
  ~SuggestSearch() override;

  // Asks every service each query; an earlier search is aborted first.
  void Start(const std::vector<Service>& services, const std::vector<std::string>& queries,
             const Market& market);
  void Abort();
  bool Running() const { return m_running; }
  int Total() const { return m_plan.Total(); }
  int Finished() const { return m_plan.Finished(); }
  // Requests whose transfer is under way (tests and the benchmark watch this).
  int InFlight() const { return static_cast<int>(m_jobs.size()); }
  // Worker threads still busy, also with transfers of an aborted search.
  int ActiveWorkers() const;

signals:
  void answered(int service, const std::vector<std::string>& suggestions);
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
  RequestPlan m_plan;
  std::map<int, std::shared_ptr<DownloadJob>> m_jobs;
  QElapsedTimer m_clock;
  QTimer m_wake;
  int m_generation = 0;
  bool m_running = false;
  struct Relay;
  std::shared_ptr<Relay> m_relay;
};

// The reply of a finished job.
Reply ReplyOf(DownloadJob& job);

}  // namespace ts::suggest
