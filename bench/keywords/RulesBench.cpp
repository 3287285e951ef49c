// The keyword rules where a user could feel them. A 50 KB result page (about 250 rows) read
// by each rule, against the fetch of that page from the local fake web; and each rule on a
// 16 MB page against the same rule on 1 MB. A rule is timed as the search job runs it after
// its fetch: its look for Overture's unavailable sentence, then the rule and the split.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>
#include <random>
#include <string>

#include "../common/BenchPage.h"
#include "../common/OnWorker.h"
#include "../common/ResultPages.h"

#include "keywords/Engines.h"
#include "keywords/SuggestionRules.h"
#include "net/Fetch.h"
#include "net/NetTexts.h"
#include "support/FakeWeb.h"

namespace {

using namespace ts::keywords;
using ts::bench::LongPage;
using ts::bench::ResultPage;

constexpr int64_t kResultPage = 50 << 10;
constexpr int64_t kOneMb = 1 << 20;
constexpr int64_t kSixteenMb = 16 << 20;
const char* const kFetchAddress = "http://bench.example/result";

std::string UrlFor(EngineRule rule) {
  switch (rule) {
    case EngineRule::Overture: return SuggestionAddress(kOverture, false, false, "camera");
    case EngineRule::Lycos: return SuggestionAddress(kLycos, false, false, "camera");
    default: return SuggestionAddress(kTeoma, false, false, "camera");
  }
}

void BM_Rule(benchmark::State& state, EngineRule rule) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string page = size == kResultPage ? ResultPage(rule, size) : LongPage(rule, size);
  const std::string url = UrlFor(rule);
  std::size_t rows = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(IsUnavailablePage(page));
    auto results = std::make_shared<KeywordResults>();
    benchmark::DoNotOptimize(ReadSuggestionPage(url, page, *results));
    rows = results->words.size();
  }
  if (rows == 0) state.SkipWithError("the page gave no rows");
  state.counters["rows"] = static_cast<double>(rows);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}

// What a pass costs the memory alone: the long page copied into a fresh buffer, as every
// step of a rule writes its text. It tells the 16 MB figure's share of main memory and new
// pages from the rule's own.
void BM_Copy(benchmark::State& state) {
  const std::string page = LongPage(EngineRule::Lycos, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::string copy = page;
    benchmark::DoNotOptimize(copy.data());
  }
}

ts::bench::BenchPage* g_page = nullptr;

// The yardstick of the result page: Fetch of the Overture one from the local fake web, its
// progress texts told to a page that does next to nothing with them.
void BM_Fetch(benchmark::State& state) {
  for (auto _ : state) {
    ts::bench::BenchJob job({.url = kFetchAddress});
    g_page->Watch(job);
    const ts::net::FetchResult result = job.FetchNow();
    if (!result.Ok()) state.SkipWithError(result.detail.c_str());
  }
}

BENCHMARK(BM_Fetch)->Arg(kResultPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy)->Arg(kOneMb)->Arg(kSixteenMb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rule, overture, EngineRule::Overture)
    ->Arg(kResultPage)
    ->Arg(kOneMb)
    ->Arg(kSixteenMb)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rule, lycos, EngineRule::Lycos)
    ->Arg(kResultPage)
    ->Arg(kOneMb)
    ->Arg(kSixteenMb)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rule, teoma, EngineRule::Teoma)
    ->Arg(kResultPage)
    ->Arg(kOneMb)
    ->Arg(kSixteenMb)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ts::test::FakeWeb web;
  web.Serve(kFetchAddress, {200, ResultPage(EngineRule::Overture, kResultPage)});
  ts::test::ScopedProxy proxy(web.ProxyUrl());
  ts::bench::BenchPage page;
  g_page = &page;
  benchmark::Initialize(&argc, argv);
  ts::bench::RunBenchmarksOnWorker(app);
  benchmark::Shutdown();
  return 0;
}
