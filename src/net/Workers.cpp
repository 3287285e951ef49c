#include "net/Workers.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "net/FetchJob.h"

namespace ts::net {

namespace {

struct Registry {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
  std::atomic<int> generation{0};
};

// Never destroyed: detached workers may still end after static destruction has begun.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// Lives on the user-interface thread: a worker's signal asks it to drop the jobs handed back.
// A signal, not a posted call: Qt then makes nothing on the worker that this thread frees.
class JobReaper : public QObject {
  Q_OBJECT

 public:
  JobReaper() {
    connect(
        this, &JobReaper::ended, this, [] { ReleaseEndedJobs(); }, Qt::QueuedConnection);
  }

 signals:
  void ended();
};

// The jobs of ended workers, waiting for the user-interface thread. Never destroyed, like the
// registry: a worker may end after static destruction has begun.
struct EndedJobs {
  std::mutex mutex;
  std::vector<std::shared_ptr<FetchJob>> jobs;
  JobReaper* reaper = nullptr;  // made by the first StartJob, on the user-interface thread
};

EndedJobs& TheEndedJobs() {
  static EndedJobs* ended = new EndedJobs;
  return *ended;
}

void HandBack(std::shared_ptr<FetchJob> job) {
  EndedJobs& ended = TheEndedJobs();
  JobReaper* reaper = nullptr;
  {
    std::lock_guard<std::mutex> guard(ended.mutex);
    // One release asked for at a time; it takes every job handed back until it runs.
    if (ended.jobs.empty()) reaper = ended.reaper;
    ended.jobs.push_back(std::move(job));
  }
  if (reaper) emit reaper->ended();
}

void WorkerEnded() {
  Registry& r = TheRegistry();
  {
    std::lock_guard<std::mutex> guard(r.mutex);
    --r.running;
  }
  r.ended.notify_all();
}

}  // namespace

int TransferGeneration() { return TheRegistry().generation.load(); }

bool TransferCutShort(int generation) { return TheRegistry().generation.load() != generation; }

void StartWorker(std::function<void()> fn) {
  Registry& r = TheRegistry();
  {
    std::lock_guard<std::mutex> guard(r.mutex);
    ++r.running;
  }
  try {
    std::thread([fn = std::move(fn)] {
      // An escaping exception would end the whole program; the job's result is lost anyway.
      try {
        fn();
      } catch (...) {
      }
      WorkerEnded();
    }).detach();
  } catch (const std::system_error&) {
    // No thread: the job never runs and its page keeps its Abort caption.
    WorkerEnded();
  }
}

void StartJob(std::shared_ptr<FetchJob> job) {
  {
    std::lock_guard<std::mutex> guard(TheEndedJobs().mutex);
    if (!TheEndedJobs().reaper) TheEndedJobs().reaper = new JobReaper;
  }
  StartWorker([job = std::move(job)]() mutable {
    // Handed back also when the work throws: the job is never destroyed on the worker.
    try {
      job->Run();
    } catch (...) {
    }
    HandBack(std::move(job));
  });
}

void ReleaseEndedJobs() {
  std::vector<std::shared_ptr<FetchJob>> jobs;
  {
    std::lock_guard<std::mutex> guard(TheEndedJobs().mutex);
    jobs.swap(TheEndedJobs().jobs);
  }
  // The jobs are destroyed here, on this thread.
}

int RunningWorkers() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.mutex);
  return r.running;
}

bool WaitForWorkers(int timeoutMs) {
  Registry& r = TheRegistry();
  r.generation.fetch_add(1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock<std::mutex> lock(r.mutex);
  // Workers report by queued signals and never wait for the user interface, so a plain wait
  // cannot hold one up.
  r.ended.wait_until(lock, deadline, [&] { return r.running == 0; });
  return r.running == 0;
}

}  // namespace ts::net

#include "Workers.moc"
