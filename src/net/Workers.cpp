#include "net/Workers.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "net/DownloadJob.h"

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
