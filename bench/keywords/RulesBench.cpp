// The keyword rules where a user could feel them. A 50 KB result page (about 250 rows) read
// by each rule, against the fetch of that page from the local fake web; and each rule on a
// 16 MB page against the same rule on 1 MB. A rule is timed as the search job runs it after
// its fetch: its look for Overture's unavailable sentence, then the rule and the split.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "../common/BenchPage.h"

#include "keywords/Engines.h"
#include "keywords/SuggestionRules.h"
#include "net/DownloadJob.h"
#include "support/FakeWeb.h"

namespace {

using namespace ts::keywords;

constexpr int64_t kResultPage = 50 << 10;
constexpr int64_t kOneMb = 1 << 20;
constexpr int64_t kSixteenMb = 16 << 20;
const char* const kFetchAddress = "http://bench.example/result";

// What the engines' pages put around their suggestions, and one suggestion row.
struct Layout {
  const char* head;
  const char* row;  // %d: a number, for counts and phrases
  const char* tail;
};

Layout LayoutOf(EngineRule rule) {
  switch (rule) {
    case EngineRule::Overture:
      return {"<html><body><table><tr><td><font>Search Term</font>&nbsp;</td></tr>\n",
              "<tr><td>\t%d</td><td>&nbsp;<a href=\"/s?q=digital+camera+%d\">digital camera &amp; "
              "lens %d</a>&nbsp;</td></tr>\n",
              "</table><p>footer</p></body></html>"};
    case EngineRule::Lycos:
      return {"<html><body><div class=\"refinebox\"><table><tr>\n",
              "<td><a href=\"/main/default.asp?query=camera+%d\">camera &amp; lens&nbsp;%d</a></td>\n",
              "</tr></table></div></body></html>"};
    default:
      return {"<html><img src=\"/i/resultsSectionHeadRefineText.gif\"><div class=\"txtBox\">\n",
              "<!-- for now -LSK --><a href=\"/search?q=camera+%d\">camera &amp; lens %d</a><br>\n",
              "<a>Show All Refinements</a></div><table><tr><td>results</td></tr></table></html>"};
  }
}

std::string Row(const char* format, int n) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, n * 37 + 1, n, n);
  return buffer;
}

// A result page of about size bytes: the engine's rows, then its end.
std::string ResultPage(EngineRule rule, std::size_t size) {
  const Layout layout = LayoutOf(rule);
  std::string page = layout.head;
  page.reserve(size + 512);
  for (int n = 0; page.size() < size; ++n) page += Row(layout.row, n);
  return page + layout.tail;
}

// Long pages of denser markup: a tag, entity or separator every 12 to 50 bytes.
std::string LongPage(EngineRule rule, std::size_t size) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> gap(12, 50);
  const char* const pieces[] = {"<td>", "</td>", "<a href=\"/x?q=1\">", "</a>", "<b>", "</b>",
                                "&nbsp;", "&amp;", "|", "\n", "\t"};
  std::string page = LayoutOf(rule).head;
  page.reserve(size + 256);
  std::size_t n = 0;
  while (page.size() < size) {
    const int run = gap(random);
    for (int i = 0; i < run; ++i) page.push_back(static_cast<char>('a' + (n++ % 26)));
    page += pieces[n % std::size(pieces)];
  }
  return page + LayoutOf(rule).tail;
}

std::string UrlFor(EngineRule rule) {
  switch (rule) {
    case EngineRule::Overture: return SuggestionAddress(kOverture, false, false, "camera");
    case EngineRule::Lycos: return SuggestionAddress(kLycos, false, false, "camera");
    default: return SuggestionAddress(kTeoma, false, false, "camera");
  }
}

void BM_Rule(benchmark::State& state, EngineRule rule) {
  const auto size = static_cast<std::size_t>(state.range(0));
  ts::net::DownloadJob job;
  job.content = size == kResultPage ? ResultPage(rule, size) : LongPage(rule, size);
  job.status = ts::net::kDownloadComplete;
  job.url = UrlFor(rule);
  std::size_t rows = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(IsUnavailablePage(job.content));
    auto results = std::make_shared<KeywordResults>();
    benchmark::DoNotOptimize(ReadSuggestionPage(job.url, job.status, job.content, *results));
    rows = results->words.size();
  }
  if (rows == 0) state.SkipWithError("the page gave no rows");
  state.counters["rows"] = static_cast<double>(rows);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(job.content.size()));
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
    ts::net::DownloadJob job;
    job.url = kFetchAddress;
    g_page->Watch(job);
    job.Fetch();
    if (job.status != ts::net::kDownloadComplete) state.SkipWithError(job.status.c_str());
  }
}

BENCHMARK(BM_Fetch)->Arg(kResultPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy)->Arg(kOneMb)->Arg(kSixteenMb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rule, overture, EngineRule::Overture)->Arg(kResultPage)->Arg(kOneMb)->Arg(kSixteenMb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rule, lycos, EngineRule::Lycos)->Arg(kResultPage)->Arg(kOneMb)->Arg(kSixteenMb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rule, teoma, EngineRule::Teoma)->Arg(kResultPage)->Arg(kOneMb)->Arg(kSixteenMb)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ts::test::FakeWeb web;
  web.Serve(kFetchAddress, {200, ResultPage(EngineRule::Overture, kResultPage)});
  ts::test::ScopedProxy proxy(web.ProxyUrl());
  ts::bench::BenchPage page;
  g_page = &page;
  benchmark::Initialize(&argc, argv);
  // The benchmarks run on a worker, as a fetch does; this thread handles the page's texts.
  std::thread worker([&app] {
    benchmark::RunSpecifiedBenchmarks();
    QMetaObject::invokeMethod(&app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  });
  app.exec();
  worker.join();
  benchmark::Shutdown();
  return 0;
}
