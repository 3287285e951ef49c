// Each engine rule on generated pages of realistic density (a tag every 12-50 bytes, many
// entities and separators), next to memchr over the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "keywords/Engines.h"
#include "keywords/SuggestionRules.h"
#include "net/DownloadJob.h"

namespace {

using namespace ts::keywords;

// A page of about size bytes whose block (between the engine's markers) fills most of it.
std::string MakePage(EngineRule rule, std::size_t size) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> gap(12, 50);
  const char* const pieces[] = {"<td>", "</td>", "<a href=\"/x?q=1\">", "</a>", "<b>", "</b>",
                                "&nbsp;", "&amp;", "|", "\n", "\t"};
  std::string page;
  page.reserve(size + 256);
  switch (rule) {
    case EngineRule::Overture: page = "<html><table><tr><td>Search Term</font>&nbsp;"; break;
    case EngineRule::Lycos: page = "<html><div class=\"refinebox\">"; break;
    case EngineRule::Teoma:
      page = "<img src=resultsSectionHeadRefineText.gif><div class=\"txtBox\">";
      break;
    case EngineRule::None: break;
  }
  std::size_t n = 0;
  while (page.size() < size) {
    const int run = gap(random);
    for (int i = 0; i < run; ++i) page.push_back(static_cast<char>('a' + (n++ % 26)));
    page += pieces[n % std::size(pieces)];
  }
  page += rule == EngineRule::Teoma ? "<table>" : "</table>";
  return page;
}

std::string UrlFor(EngineRule rule) {
  switch (rule) {
    case EngineRule::Overture: return SuggestionAddress(kOverture, false, false, "x");
    case EngineRule::Lycos: return SuggestionAddress(kLycos, false, false, "x");
    default: return SuggestionAddress(kTeoma, false, false, "x");
  }
}

void BM_Rule(benchmark::State& state, EngineRule rule) {
  const std::string page = MakePage(rule, static_cast<std::size_t>(state.range(0)));
  const std::string url = UrlFor(rule);
  for (auto _ : state) {
    // The rule rewrites the page it is given: the worker moves its download in, so the copy
    // each round needs is made outside the timing. The worker has looked for Overture's
    // unavailable sentence already (to decide on its retry), as on every first fetch.
    state.PauseTiming();
    std::string copy = page;
    KeywordResults results;
    state.ResumeTiming();
    benchmark::DoNotOptimize(ReadSuggestionPage(url, ts::net::kDownloadComplete, std::move(copy),
                                                results, UnavailableSentence::Absent));
    benchmark::DoNotOptimize(results.rows.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}

// The yardstick: one memchr pass over the same bytes.
void BM_Memchr(benchmark::State& state) {
  const std::string page = MakePage(EngineRule::Lycos, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memchr(page.data(), 0, page.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}

constexpr int64_t kOneMb = 1 << 20;
constexpr int64_t kSixteenMb = 16 << 20;

BENCHMARK(BM_Memchr)->Arg(kOneMb)->Arg(kSixteenMb);
BENCHMARK_CAPTURE(BM_Rule, overture, EngineRule::Overture)->Arg(kOneMb)->Arg(kSixteenMb);
BENCHMARK_CAPTURE(BM_Rule, lycos, EngineRule::Lycos)->Arg(kOneMb)->Arg(kSixteenMb);
BENCHMARK_CAPTURE(BM_Rule, teoma, EngineRule::Teoma)->Arg(kOneMb)->Arg(kSixteenMb);

}  // namespace

BENCHMARK_MAIN();
