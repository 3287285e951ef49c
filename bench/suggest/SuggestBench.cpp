// The Suggest tab, offscreen, asking the fake web: an expanded search over every built-in
// service (222 requests), every pause set to 0, against the curl command-line tool making
// the same requests with keep-alive, as many at once per host as the tab makes; and the time
// from Abort until no transfer of the search is left.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "../common/CurlTool.h"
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

// The search's requests through curl: one process per host, all started at once, each
// fetching its host's addresses with keep-alive and as many at once as the host's rule lets
// the tab. The time until the last has ended, or -1 when one failed.
double CurlSearchSeconds(const ts::test::FakeWeb& web, ts::core::ProfileStore& store,
                         const std::string& phrase) {
  std::map<std::string, std::pair<int, QStringList>> hosts;  // per host, at once and addresses
  for (const Service& s : LoadServices(store).services)
    for (const std::string& query : QueriesFor(phrase, true)) {
      const std::string address = ServiceAddress(s, query, Market{"en", "US"});
      auto [it, added] = hosts.try_emplace(HostOf(address), s.perHost, QStringList());
      it->second.second << "--output"
                        << "/dev/null" << QString::fromStdString(address);
    }
  std::vector<std::unique_ptr<QProcess>> processes;
  const auto start = Clock::now();
  for (const auto& [host, rule] : hosts) {
    processes.push_back(std::make_unique<QProcess>());
    processes.back()->setProcessChannelMode(QProcess::ForwardedChannels);
    processes.back()->start("curl", ts::bench::CurlOptions(web)
                                        << "--parallel"
                                        << "--parallel-max" << QString::number(rule.first)
                                        << rule.second);
  }
  bool ok = true;
  auto host = hosts.begin();
  for (auto& p : processes) {
    const bool ended =
        p->waitForFinished(60000) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    if (!ended) std::fprintf(stderr, "curl failed on %s\n", host->first.c_str());
    ok = ended && ok;
    ++host;
  }
  return ok ? Seconds(Clock::now() - start) : -1;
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
  // The pauses are the services' rule, not the tab's work: without them, the tab against
  // the same requests made by curl.
  for (const Service& s : BuiltInServices())
    store.WriteProfileInt(std::string(kServiceSectionPrefix) + s.name, "Pause", 0);

  std::vector<double> runs, curlRuns;
  for (int run = 0; run < kRuns; ++run) {
    const std::string phrase = std::string(ts::test::kSamplePhrase) + " " + std::to_string(run);
    curlRuns.push_back(CurlSearchSeconds(web, store, phrase));
    ts::test::TempDataDir dir;
    SuggestPage page(store, dir.path());
    page.EnsureBuilt();
    page.show();
    const auto start = Clock::now();
    Search(page, phrase);
    ts::test::WaitUntil([&] { return !page.Search().Running(); }, 120000);
    runs.push_back(Seconds(Clock::now() - start));
    std::printf("run %d: %d requests in %.3f s, curl %.3f s\n", run, page.Search().Total(),
                runs.back(), curlRuns.back());
    if (curlRuns.back() < 0) return 1;
  }
  ts::bench::ReportRow("Suggest: expanded search, six services, 222 requests, no pauses",
                       Median(runs) * 1000, Median(curlRuns) * 1000,
                       "curl, keep-alive, as many at once per host", "ratio", 1.2, "ms");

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
