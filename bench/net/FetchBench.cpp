// Fetch of a 10 MB page from the local fake web, next to libcurl alone fetching the same
// address in this process, the cost of the progress reports the design asks for (one per
// 512 bytes), and how soon an aborted fetch ends its transfer.
// The benchmarks run on a worker thread; the main thread is the user-interface thread that
// receives the page's reports, as in the program.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "../common/BenchPage.h"
#include "../common/CurlAlone.h"
#include "../common/OnWorker.h"
#include "../common/Report.h"
#include "../common/Timing.h"
#include "net/Fetch.h"
#include "net/FetchJob.h"
#include "net/NetTexts.h"
#include "support/FakeWeb.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kBodySize = 10u * 1024u * 1024u;
constexpr int kRuns = 7;
constexpr int kSlowRuns = 3;  // the runs that report 20480 texts each
constexpr int kRoundTrips = 5000;
const char* const kAddress = "http://bench.example/big";
const char* const kSilentAddress = "http://bench.example/silent";
const char* const kDripAddress = "http://bench.example/drip";
// An aborted fetch's thread is gone within this many milliseconds.
constexpr double kAbortBoundMs = 100;

ts::bench::BenchPage* g_page = nullptr;
std::vector<double> g_curl, g_fetch, g_silent, g_roundTrip, g_abortWaiting, g_abortFlowing;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

using ts::bench::Fastest;

void Curl(benchmark::State& state) {
  ts::bench::CurlAlone curl(kAddress);
  for (auto _ : state) {
    const auto start = Clock::now();
    const long long received = curl.Fetch();
    const double t = Seconds(Clock::now() - start);
    if (received != static_cast<long long>(kBodySize)) state.SkipWithError("libcurl alone failed");
    state.SetIterationTime(t);
    g_curl.push_back(t);
  }
}

void FetchOnce(benchmark::State& state, bool toPage, std::vector<double>& samples) {
  for (auto _ : state) {
    ts::bench::BenchJob job({.url = kAddress});
    if (toPage) g_page->Watch(job);
    const auto start = Clock::now();
    const ts::net::FetchResult result = toPage ? job.FetchNow() : ts::net::Fetch(job.Request());
    const double t = Seconds(Clock::now() - start);
    if (!result.Ok() || result.body.size() != kBodySize) state.SkipWithError(result.detail.c_str());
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
    ts::bench::BenchJob job({.url = address});
    ts::net::FetchResult result;
    std::thread fetch([&] { result = job.FetchNow(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // under way by now
    const auto start = Clock::now();
    job.Abort();
    fetch.join();
    const double t = Seconds(Clock::now() - start);
    if (result.status != ts::net::FetchStatus::Aborted) state.SkipWithError(result.detail.c_str());
    state.SetIterationTime(t);
    samples.push_back(t);
  }
}

void AbortWhileWaiting(benchmark::State& state) {
  AbortOnce(state, kSilentAddress, g_abortWaiting);
}
void AbortWhileFlowing(benchmark::State& state) { AbortOnce(state, kDripAddress, g_abortFlowing); }

void MessageRoundTrip(benchmark::State& state) {
  ts::bench::BenchJob reporter(ts::net::FetchRequest{});
  g_page->Watch(reporter);
  for (auto _ : state) {
    const auto start = Clock::now();
    // Reported from this worker as a download reports its pieces, taken on the user-interface
    // thread: until the page has the last one.
    std::string text;
    for (int i = 1; i <= kRoundTrips; ++i) {
      text = std::to_string(i) + " bytes transferred";
      reporter.OnStatus(text);
    }
    while (g_page->Last() != text) std::this_thread::yield();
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

void ReportRows() {
  const double curl = Fastest(g_curl);
  const double silent = Fastest(g_silent);
  const double fetch = Fastest(g_fetch);
  const double trip = Fastest(g_roundTrip);
  const double pieces = static_cast<double>(kBodySize / ts::net::kPieceSize);
  std::printf("fastest runs; 10 MiB body, %.0f pieces, one round trip %.2f us\n", pieces,
              trip * 1e6);
  if (curl <= 0 || silent <= 0 || fetch <= 0 || trip <= 0) return;
  ts::bench::ReportRow("Fetch, 10 MB page, no page to tell", silent * 1e3, curl * 1e3,
                       "libcurl alone, in process", "ratio", 1.5, "ms");
  ts::bench::ReportRow("Fetch, 10 MB page, texts to a page", fetch * 1e3,
                       (pieces * trip + curl) * 1e3, "pieces x round trip + libcurl alone", "ratio",
                       1.2, "ms");
  // The slowest abort, as a user may meet any of them.
  for (const auto& [figure, samples] :
       {std::pair{"Abort to thread end, silent server", &g_abortWaiting},
        std::pair{"Abort to thread end, slow body", &g_abortFlowing}}) {
    if (samples->empty()) continue;
    ts::bench::ReportRow(figure, *std::max_element(samples->begin(), samples->end()) * 1e3,
                         kAbortBoundMs, "bound", "max", kAbortBoundMs, "ms");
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
  ts::bench::BenchPage page;
  g_page = &page;
  benchmark::Initialize(&argc, argv);
  ts::bench::RunBenchmarksOnWorker(app, ReportRows);
  benchmark::Shutdown();
  return 0;
}
