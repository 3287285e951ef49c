#pragma once
// A fetch run for a page: the one shape of every job in the program.
//
//   class CountJob : public net::FetchJob {          // a job says what its result means
//     Q_OBJECT
//    public:
//     using FetchJob::FetchJob;
//    signals:
//     void counted(int count);
//    private:
//     void Finish(net::FetchResult result) override { emit counted(Count(result.body)); }
//   };
//
//   auto job = std::make_shared<CountJob>(net::FetchRequest{.url = address});
//   connect(job.get(), &CountJob::counted, page, &Page::OnCount, Qt::QueuedConnection);
//   throttle.Follow(*job, [page, id] { return page->IsCurrent(id); });
//   net::StartJob(job);
//   ... job->Abort();   // nothing more of it is reported; its transfer ends at once
//
// The job runs on a worker thread: it fetches its request, then, unless aborted, Finish
// turns the result into the subclass's own signal (parsing stays off the user interface).
// The page connects with itself as the context, so a page that is gone receives nothing,
// and checks in its slot that the job is still its latest. A job and its connections are
// destroyed on the user-interface thread (StartJob hands it back there), never on the
// worker and never under a slot that is running.
#include <QObject>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/Fetch.h"

namespace ts::net {

class FetchJob : public QObject, public FetchObserver {
  Q_OBJECT

 public:
  explicit FetchJob(FetchRequest request);

  const FetchRequest& Request() const { return m_request; }

  // Any thread: nothing more is reported and the running transfer ends at once.
  void Abort() { m_aborted.store(true); }
  bool Aborted() const { return m_aborted.load(); }
  // User-interface thread: the status texts reported since the last call, shortened to the
  // first and the latest of them. A page shows at most one text per interval, always the
  // latest, so it need not be sent every text a fetch reports (one per 512-byte piece).
  std::vector<std::string> TakeStatusTexts();

  // Worker thread: the whole job (StartJob runs it).
  void Run();

  // The observer of the job's fetches: keeps the texts for TakeStatusTexts unless aborted.
  void OnStatus(const std::string& text) override;
  bool Cancelled() const override { return Aborted(); }

 signals:
  // From the worker thread: texts wait for TakeStatusTexts. Sent once until they are taken.
  void statusTextsWaiting();

 protected:
  // Worker thread, once the fetch has ended and unless the job was aborted: turns the result
  // into the subclass's signal. May fetch again (Fetch) before it does.
  virtual void Finish(FetchResult result) = 0;
  // Worker thread: one more fetch through this job (its texts, its abort).
  FetchResult Fetch(const FetchRequest& request) { return net::Fetch(request, this); }
  // Set by Abort, for work of the subclass that can stop early.
  const std::atomic<bool>& AbortFlag() const { return m_aborted; }

 private:
  const FetchRequest m_request;
  std::atomic<bool> m_aborted{false};
  std::mutex m_textsLock;
  std::size_t m_textsWaiting = 0;  // under m_textsLock, as the two texts
  std::string m_firstText;
  std::string m_latestText;
};

// User-interface thread: runs the job on a new worker thread. When it ends the worker hands
// its reference back to this thread, so the job and its connections are destroyed here.
void StartJob(std::shared_ptr<FetchJob> job);
// Starts fn on a new detached worker thread. The program waits (briefly) at exit for the
// workers still running; see WaitForWorkers.
void StartWorker(std::function<void()> fn);
// Drops the references the ended workers handed back. User-interface thread; StartJob asks
// for it through the event loop.
void ReleaseEndedJobs();
// Number of workers still running.
int RunningWorkers();
// At program end: cuts running transfers short and waits up to timeoutMs for the workers.
// True when none is left.
bool WaitForWorkers(int timeoutMs);

}  // namespace ts::net
