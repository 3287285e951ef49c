// Fetch of a 10 MB page from the local fake web, next to the curl tool fetching the same
// address, the cost of the progress reports the design asks for (one per 512 bytes), and
// how soon an aborted fetch ends its transfer.
// The benchmarks run on a worker thread; the main thread is the user-interface thread that
// receives the page's reports, as in the program.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "net/DownloadJob.h"
#include "net/NetTexts.h"
#include "support/FakeWeb.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kBodySize = 10u * 1024u * 1024u;
constexpr int kRuns = 7;
constexpr int kSlowRuns = 3;  // the runs that send 20480 messages each
constexpr int kRoundTrips = 5000;
const char* const kAddress = "http://bench.example/big";
const char* const kSilentAddress = "http://bench.example/silent";
const char* const kDripAddress = "http://bench.example/drip";

// Receives the texts on the user-interface thread; each costs a fixed, small amount of work.
class BenchPage : public QObject {
public:
  void Watch(ts::net::DownloadJob& job) {
    connect(&job, &ts::net::DownloadJob::statusText, this,
            [this](const QString& text) {
              lastLength = static_cast<std::size_t>(text.size());
              count.fetch_add(1);
            },
            Qt::QueuedConnection);
  }
  std::size_t lastLength = 0;
  std::atomic<long> count{0};
};

BenchPage* g_page = nullptr;
std::vector<double> g_curl, g_fetch, g_silent, g_roundTrip, g_abortWaiting, g_abortFlowing;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool RunCurlTool() {
  const char* argv[] = {"curl", "-s", "-o", "/dev/null", kAddress, nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Curl(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!RunCurlTool()) state.SkipWithError("curl failed");
    const double t = Seconds(Clock::now() - start);
    state.SetIterationTime(t);
    g_curl.push_back(t);
  }
}

void FetchOnce(benchmark::State& state, bool toPage, std::vector<double>& samples) {
  for (auto _ : state) {
    ts::net::DownloadJob job;
    job.url = kAddress;
    if (toPage) g_page->Watch(job);
    const auto start = Clock::now();
    job.Fetch();
    const double t = Seconds(Clock::now() - start);
    if (job.status != ts::net::kDownloadComplete || job.content.size() != kBodySize)
      state.SkipWithError(job.status.c_str());
    state.SetIterationTime(t);
    samples.push_back(t);
  }
}

void FetchWithMessages(benchmark::State& state) { FetchOnce(state, true, g_fetch); }
void FetchWithoutPage(benchmark::State& state) { FetchOnce(state, false, g_silent); }

// From the abort to the end of the fetch's thread, while it waits on a silent server or
// while a slow body flows.
void AbortOnce(benchmark::State& state, const char* address, std::vector<double>& samples) {
  for (auto _ : state) {
    auto job = std::make_shared<ts::net::DownloadJob>();
    job->url = address;
    std::thread fetch([job] { job->Fetch(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // under way by now
    const auto start = Clock::now();
    job->RequestAbort();
    fetch.join();
    const double t = Seconds(Clock::now() - start);
    if (job->status != ts::net::kAborted) state.SkipWithError(job->status.c_str());
    state.SetIterationTime(t);
    samples.push_back(t);
  }
}

void AbortWhileWaiting(benchmark::State& state) {
  AbortOnce(state, kSilentAddress, g_abortWaiting);
}
void AbortWhileFlowing(benchmark::State& state) { AbortOnce(state, kDripAddress, g_abortFlowing); }

void MessageRoundTrip(benchmark::State& state) {
  const std::string text = "1048576 bytes transferred";
  ts::net::DownloadJob reporter;
  g_page->Watch(reporter);
  for (auto _ : state) {
    const auto start = Clock::now();
    const long before = g_page->count.load();
    // Reported from this worker, received on the user-interface thread.
    for (int i = 0; i < kRoundTrips; ++i) reporter.ReportStatus(text);
    while (g_page->count.load() - before < kRoundTrips) std::this_thread::yield();
    const double t = Seconds(Clock::now() - start);
    state.SetIterationTime(t / kRoundTrips);
    g_roundTrip.push_back(t / kRoundTrips);
  }
}

BENCHMARK(Curl)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(FetchWithoutPage)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(AbortWhileWaiting)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(AbortWhileFlowing)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(FetchWithMessages)->UseManualTime()->Iterations(kSlowRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(MessageRoundTrip)->UseManualTime()->Iterations(kSlowRuns)->Unit(benchmark::kMicrosecond);

void PrintTable() {
  const double curl = Median(g_curl);
  const double silent = Median(g_silent);
  const double fetch = Median(g_fetch);
  const double trip = Median(g_roundTrip);
  // An aborted fetch's thread is gone within 100 ms, against a zero baseline.
  const double abortBudget = 0.1;
  const double pieces = static_cast<double>(kBodySize / ts::net::kPieceSize);
  const double budget = pieces * trip + curl;
  struct Row {
    const char* figure;
    double ours, baseline, target;
  };
  const Row rows[] = {
      {"Fetch without a page (no messages) vs curl", silent, curl, 1.5},
      {"Abort to thread end, silent server vs 100 ms", Median(g_abortWaiting), abortBudget, 1.0},
      {"Abort to thread end, slow body vs 100 ms", Median(g_abortFlowing), abortBudget, 1.0},
      {"Fetch with messages vs pieces x round trip + curl", fetch, budget, 1.2},
  };
  std::printf("\nmedians; 10 MiB body, %.0f pieces, one round trip %.2f us\n", pieces,
              trip * 1e6);
  std::printf("%-52s %12s %12s %7s %7s %6s\n", "figure", "Termscout", "baseline", "ratio",
              "target", "holds");
  for (const Row& r : rows) {
    if (r.ours <= 0 || r.baseline <= 0) {
      std::printf("%-52s %12s\n", r.figure, "not run");
      continue;
    }
    const double ratio = r.baseline > 0 ? r.ours / r.baseline : 0;
    std::printf("%-52s %10.1fms %10.1fms %7.2f %7.2f %6s\n", r.figure, r.ours * 1e3,
                r.baseline * 1e3, ratio, r.target, ratio <= r.target ? "yes" : "NO");
  }
}

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  QCoreApplication app(argc, argv);
  ts::test::FakeWeb web;
  web.Serve(kAddress, {200, std::string(kBodySize, 'x')});
  ts::test::FakeWeb::Page silent;
  silent.silent = true;
  web.Serve(kSilentAddress, silent);
  ts::test::FakeWeb::Page drip{200, std::string(kBodySize, 'd')};
  drip.pieceSize = 1000;
  drip.pieceDelayMs = 2;
  web.Serve(kDripAddress, drip);
  ts::test::ScopedProxy proxy(web.ProxyUrl());
  BenchPage page;
  g_page = &page;
  benchmark::Initialize(&argc, argv);
  std::thread worker([&app] {
    benchmark::RunSpecifiedBenchmarks();
    PrintTable();
    QMetaObject::invokeMethod(&app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  });
  app.exec();
  worker.join();
  benchmark::Shutdown();
  return 0;
}
