// The Suggest tab, offscreen, asking the fake web: an expanded search over every built-in
// service (222 requests) against the fastest the request plan allows, which is per host
// (requests − 1) pauses when answers come at once; and the time from Abort until no
// transfer of the search is left.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "../common/Report.h"
#include "../common/Timing.h"
#include "core/ProfileStore.h"
#include "net/FetchJob.h"
#include "suggest/SuggestPage.h"
#include "suggest/SuggestSamples.h"
#include "suggest/SuggestSearch.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"

namespace {

using Clock = std::chrono::steady_clock;
using ts::bench::Median;
using namespace ts::suggest;

constexpr int kRuns = 3;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The plan's floor for an expanded search over every service: the slowest host's pauses.
double FloorSeconds(ts::core::ProfileStore& store) {
  std::map<std::string, std::pair<int, int>> hosts;  // requests, pause of its first service
  for (const Service& s : LoadServices(store).services) {
    auto [it, added] =
        hosts.try_emplace(HostOf(ServiceAddress(s, "x", Market{"en", "US"})), 0, s.pauseMs);
    it->second.first += kExpandedQueries;
  }
  double floor = 0;
  for (const auto& [host, rule] : hosts)
    floor = std::max(floor, (rule.first - 1) * rule.second / 1000.0);
  return floor;
}

void Search(SuggestPage& page, const std::string& phrase) {
  page.findChild<QCheckBox*>("expand")->setChecked(true);
  page.findChild<QComboBox*>("keyword")->setEditText(QString::fromStdString(phrase));
  page.findChild<QPushButton*>("go")->click();
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  setenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8().constData(), 1);
  setenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8().constData(), 1);
  QApplication app(argc, argv);

  ts::test::FakeWeb web;
  for (const Service& s : BuiltInServices()) {
    const std::string host = HostOf(ServiceAddress(s, "x", Market{"en", "US"}));
    web.Serve("https://" + host + "/",
              ts::test::FakeWeb::Page(200, ts::test::SampleAnswers().at(s.name)));
  }
  // Google and YouTube share a host; YouTube's addresses end in "&ds=yt" and get Google's
  // sample, which is fine for timing.
  // HTTPS through the fake web's proxy, trusting its test CA.
  ts::test::ScopedProxy proxy(web);
  ts::core::MemoryProfileStore store;
  store.WriteProfileString("Suggest", "Market", "en-US");
  const double floor = FloorSeconds(store);

  std::vector<double> runs;
  for (int run = 0; run < kRuns; ++run) {
    ts::test::TempDataDir dir;
    SuggestPage page(store, dir.path());
    page.EnsureBuilt();
    page.show();
    const auto start = Clock::now();
    Search(page, std::string(ts::test::kSamplePhrase) + " " + std::to_string(run));
    ts::test::WaitUntil([&] { return !page.Search().Running(); }, 120000);
    runs.push_back(Seconds(Clock::now() - start));
    std::printf("run %d: %d requests in %.3f s (floor %.3f s)\n", run, page.Search().Total(),
                runs.back(), floor);
  }
  ts::bench::ReportRow("Suggest: expanded search, six services, 222 requests", Median(runs), floor,
                       "per-host limits and pauses", "ratio", 1.2, "s");

  // Abort against services that never answer: until no transfer is left, at most 3 s waited.
  ts::test::FakeWeb::Page hanging;
  hanging.silent = true;
  web.Serve("https://", hanging);
  for (const Service& s : BuiltInServices())
    web.Serve("https://" + HostOf(ServiceAddress(s, "x", Market{"en", "US"})) + "/", hanging);
  std::vector<double> aborts;
  for (int run = 0; run < kRuns; ++run) {
    ts::test::TempDataDir dir;
    SuggestPage page(store, dir.path());
    page.EnsureBuilt();
    page.show();
    const std::size_t before = web.Requests().size();
    Search(page, "never answered " + std::to_string(run));
    ts::test::WaitUntil([&] { return web.Requests().size() >= before + 6; }, 10000);
    const auto start = Clock::now();
    page.findChild<QPushButton*>("go")->click();
    ts::test::WaitUntil([&] { return page.Search().ActiveWorkers() == 0; }, 3000);
    aborts.push_back(Seconds(Clock::now() - start));
    std::printf("abort %d: %.3f s\n", run, aborts.back());
  }
  ts::bench::ReportRow("Suggest: Abort until no transfer is left", Median(aborts) * 1000, 0, "",
                       "max", 100, "ms");
  ts::net::WaitForWorkers(2000);
  return 0;
}
