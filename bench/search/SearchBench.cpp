// From Enter to the result shown, through the real pages in the main window's tab widget and
// the local fake web, against libcurl alone fetching the same pages in this process: a keyword
// tab with a normal result page (20 KB, about 100 rows) and a long one (1 MB), a Link Pop
// search (four engines at once) and a Site Pop fetch. Each search is new, so every one is
// fetched, read, shown and painted; "shown" is the moment the window's own update has painted
// the result, "listed" the moment it stood in the page's widgets, before that paint. The same
// jobs run without a page too, which tells the page's part from the fetch's. The figures are
// the fastest rounds, all of them taking turns.
#include <curl/curl.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../common/CurlAlone.h"
#include "../common/Report.h"
#include "../common/ResultPages.h"
#include "../common/ResultWatch.h"
#include "../common/ShownPage.h"
#include "../common/Timing.h"
#include "controls/MessageBox.h"
#include "controls/PageTabs.h"
#include "controls/ReportList.h"
#include "controls/ResultList.h"
#include "core/ProfileStore.h"
#include "keywords/Engines.h"
#include "keywords/KeywordPage.h"
#include "linkpop/LinkPopPage.h"
#include "linkpop/LinkPopRules.h"
#include "net/FetchJob.h"
#include "net/NetTexts.h"
#include "net/StatusThrottle.h"
#include "sitepop/SitePopPage.h"
#include "sitepop/TrafficStats.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"

namespace {

using namespace ts;
using bench::Fastest;
using bench::Median;
using bench::ResultWatch;

constexpr int kRounds = 31;
constexpr qint64 kGiveUpMs = 20000;

double Ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0) {
  char text[512];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

// The same jobs as a page starts, on their workers, with nobody but this to take their
// results (and, with texts, their progress texts through the throttle a page has): from the
// start until every result has come to this thread.
template <typename Job>
double JobsAlone(const std::vector<std::string>& addresses, int byteLimit, bool texts) {
  std::vector<std::shared_ptr<Job>> jobs;
  QObject receiver;
  net::StatusThrottle throttle;
  std::size_t results = 0;
  for (const std::string& address : addresses) {
    auto job =
        std::make_shared<Job>(net::FetchRequest{.url = address, .byteLimit = byteLimit}, address);
    if (texts) throttle.Follow(*job, [] { return true; });
    QObject::connect(
        job.get(), &Job::finished, &receiver, [&results] { ++results; }, Qt::QueuedConnection);
    jobs.push_back(job);
  }
  QElapsedTimer timer;
  timer.start();
  for (auto& job : jobs) net::StartJob(job);
  while (results < jobs.size()) {
    if (timer.elapsed() > kGiveUpMs) return -1;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return Ms(timer);
}

// The figures of one search, round by round: the page's, the same jobs' without a page
// (without and with their progress texts taken) and libcurl's alone.
struct Rounds {
  std::vector<double> listed, shown, paintsBefore, alone, texts, curl;

  // One round: libcurl alone, the jobs alone, then Enter on the page.
  template <typename Job, typename Fetch>
  bool Run(Fetch& curlAlone, const std::vector<std::string>& addresses, int byteLimit,
           ResultWatch& watch, const std::function<void()>& enter) {
    long long bytes = 0;
    const double curlMs = bench::Milliseconds([&] { bytes = curlAlone.Fetch(); });
    // Each first in turn, so that neither always meets what the fetch before it left.
    const bool textsFirst = listed.size() % 2 == 1;
    const double jobsWithTexts = textsFirst ? JobsAlone<Job>(addresses, byteLimit, true) : 0;
    const double jobs = JobsAlone<Job>(addresses, byteLimit, false);
    const double withTexts =
        textsFirst ? jobsWithTexts : JobsAlone<Job>(addresses, byteLimit, true);
    const ResultWatch::Times t = watch.Run(enter);
    if (t.listed < 0 || t.shown < 0 || jobs < 0 || withTexts < 0 || bytes <= 0) return false;
    listed.push_back(t.listed);
    shown.push_back(t.shown);
    paintsBefore.push_back(t.paintsBefore);
    alone.push_back(jobs);
    texts.push_back(withTexts);
    curl.push_back(curlMs);
    return true;
  }
};

// Where the time went: the page's fastest round (the row's figure) as it went, and the
// fastest of the same jobs without a page and of libcurl alone in the same run; extra names
// what the page's own part holds.
std::string Cause(const Rounds& r, const char* jobs, const std::string& extra, bool shown) {
  const std::vector<double>& figure = shown ? r.shown : r.listed;
  const auto round =
      static_cast<std::size_t>(std::min_element(figure.begin(), figure.end()) - figure.begin());
  std::string cause =
      Format("libcurl alone takes %.2f ms; ", Fastest(r.curl)) + jobs +
      Format(
          " without a page %.2f ms, %.2f ms with the progress texts taken as a page takes "
          "them; on the page the result was listed after %.2f ms, %.2f ms of which the "
          "window spent painting what Enter changed while the fetch ran",
          Fastest(r.alone), Fastest(r.texts), r.listed[round], r.paintsBefore[round]);
  if (shown)
    cause += Format(", and its paint ended %.2f ms later", r.shown[round] - r.listed[round]);
  return cause + "." + extra;
}

void Report(const std::string& figure, const std::string& listedFigure, const Rounds& r,
            const std::string& baseline, const char* jobs, const std::string& extra) {
  std::printf(
      "search: %s: fastest (median) listed %.2f (%.2f) ms, shown %.2f (%.2f) ms, jobs alone %.2f "
      "(%.2f) ms, with texts %.2f (%.2f) ms, libcurl %.2f (%.2f) ms\n",
      figure.c_str(), Fastest(r.listed), Median(r.listed), Fastest(r.shown), Median(r.shown),
      Fastest(r.alone), Median(r.alone), Fastest(r.texts), Median(r.texts), Fastest(r.curl),
      Median(r.curl));
  bench::ReportRow(figure, Fastest(r.shown), Fastest(r.curl), baseline, "ratio", 1.5, "ms",
                   Cause(r, jobs, extra, true));
  bench::ReportRow(listedFigure, Fastest(r.listed), Fastest(r.curl), baseline, "ratio", 1.5, "ms",
                   Cause(r, jobs, extra, false));
}

using ts::bench::Shown;

// ---- keyword tab -----------------------------------------------------------------------------

struct Served {
  std::string prefix;  // the keywords that get this page start with it
  std::string page;
  std::size_t rows = 0;
};

// Serves a page of about size bytes for the keywords starting with prefix.
Served ServeKeywords(test::FakeWeb& web, const std::string& prefix, std::size_t size) {
  using namespace keywords;
  const std::string page = bench::ResultPage(EngineRule::Overture, size);
  const std::string address = SuggestionAddress(kOverture, false, false, prefix);
  web.Serve(address, {200, page});
  KeywordResults results;
  ReadSuggestionPage(address, page, results);
  return {prefix, page, results.words.size()};
}

bool KeywordRows(test::FakeWeb& web, const std::string& dataDir,
                 core::MemoryProfileStore& profile) {
  using namespace keywords;
  Shown<KeywordPage> shown(new KeywordPage(profile, dataDir, kOverture));
  if (!shown.Exposed()) return false;
  KeywordPage& page = *shown.page;

  const struct {
    const char* size;
    std::size_t bytes;
  } pages[] = {{"20 KB", 20 << 10}, {"1 MB", 1 << 20}};
  for (const auto& p : pages) {
    // Two pages a row apart, for keywords taking turns, so that the old rows are never taken
    // for the new.
    const std::string tag = std::to_string(p.bytes);
    const Served served[] = {ServeKeywords(web, "odd" + tag, p.bytes),
                             ServeKeywords(web, "even" + tag, p.bytes + 200)};
    if (served[0].rows == served[1].rows) return false;
    Rounds rounds;
    std::vector<double> rule;
    for (int round = 0; round < kRounds; ++round) {
      const Served& s = served[round % 2];
      const auto rows = static_cast<int>(s.rows);
      const std::string address = SuggestionAddress(kOverture, false, false, s.prefix + "x");
      bench::CurlAlone alone(address);
      const auto holds = [&page, rows] { return page.List()->model()->rowCount() == rows; };
      ResultWatch watch(&shown.window, [&] { return !page.Searching() && holds(); },
                        {{page.List()->viewport(), holds}});
      const bool ok = rounds.Run<SuggestionJob>(alone, {address}, 0, watch, [&] {
        page.KeywordBox()->setEditText(QString::fromStdString(s.prefix + std::to_string(round)));
        page.Go();
      });
      if (!ok) {
        std::fprintf(stderr, "search: the rows of round %d did not come\n", round);
        return false;
      }
      rule.push_back(bench::Milliseconds([&] {
        KeywordResults results;
        ReadSuggestionPage(address, s.page, results);
      }));
    }
    const std::string name = std::string("keyword page, ") + p.size + " page";
    Report("Enter to rows shown, " + name, "Enter to rows listed (before their paint), " + name,
           rounds, "libcurl alone, same page", "the search job (its thread, Fetch and rule)",
           Format(" The rule alone on that page takes %.2f ms of the job's time.", Fastest(rule)));
  }
  return true;
}

// ---- Link Pop ----------------------------------------------------------------------------------

// An engine's result page of about 20 KB, its count near the top as the engines put it.
std::string LinkPage(int engine, const std::string& count) {
  static const char* const kSentences[] = {
      "<b>AltaVista found %s results</b>", "Showing Results 1-10 of (%s)",
      "<title>MSN Search</title>1-10 of about %s links",
      "<title>Google Search</title>Results 1 - 10 of about <b>%s</b> linking"};
  char head[256];
  std::snprintf(head, sizeof head, kSentences[engine], count.c_str());
  std::string page = std::string("<html><body>") + head + "\n";
  for (int n = 0; page.size() < (20u << 10); ++n)
    page += "<p><a href=\"/r?n=" + std::to_string(n) + "\">a page that links to the site, number " +
            std::to_string(n) + "</a></p>\n";
  return page + "</body></html>";
}

bool LinkPopCounts(test::FakeWeb& web, const std::string& dataDir,
                   core::MemoryProfileStore& profile) {
  using namespace linkpop;
  Shown<LinkPopPage> shown(new LinkPopPage(profile, dataDir));
  if (!shown.Exposed()) return false;
  LinkPopPage& page = *shown.page;

  // Sites taking turns get counts of their own, so that the old counts are never taken for
  // the new.
  const char* const prefixes[] = {"odd", "even"};
  std::string counts[2][kEngineCount];
  for (int turn = 0; turn < 2; ++turn) {
    for (int engine = 0; engine < kEngineCount; ++engine) {
      counts[turn][engine] = std::to_string(1000 * (engine + 1) + turn);
      const std::string query = BuildLinkQuery(engine, prefixes[turn]);
      const std::string prefix =
          query.substr(0, query.find(prefixes[turn]) + std::string(prefixes[turn]).size());
      web.Serve(prefix, {200, LinkPage(engine, counts[turn][engine])});
    }
  }
  Rounds rounds;
  for (int round = 0; round < kRounds; ++round) {
    const int turn = round % 2;
    std::vector<std::string> addresses;
    for (int engine = 0; engine < kEngineCount; ++engine)
      addresses.push_back(BuildLinkQuery(engine, std::string(prefixes[turn]) + "x.example"));
    bench::CurlAloneAtOnce alone(addresses);
    std::vector<ResultWatch::Shows> shows;
    for (int engine = 0; engine < kEngineCount; ++engine) {
      QLabel* label = page.CountLabel(engine);
      const QString count = QString::fromStdString(counts[turn][engine]);
      shows.push_back({label, [label, count] { return label->text() == count; }});
    }
    ResultWatch watch(
        &shown.window,
        [&] {
          return page.GoButton()->text() == kGoText &&
                 std::all_of(shows.begin(), shows.end(), [](const auto& s) { return s.done(); });
        },
        shows);
    const std::string site = prefixes[turn] + std::to_string(round) + ".example";
    const bool ok = rounds.Run<LinkCountJob>(alone, addresses, kByteLimit, watch, [&] {
      page.SiteBox()->setEditText(QString::fromStdString(site));
      page.Go();
    });
    if (!ok) {
      std::fprintf(stderr, "search: the counts of round %d did not come\n", round);
      return false;
    }
  }
  Report("Enter to counts shown, Link Pop search (four engines)",
         "Enter to counts listed (before their paint), Link Pop search (four engines)", rounds,
         "libcurl alone, the four pages at once",
         "the four count jobs (their threads, Fetch and parsers, side by side)", "");
  return true;
}

// ---- Site Pop ----------------------------------------------------------------------------------

// A site's details page of about 40 KB, its rank and links where the service puts them.
std::string DetailsPage(int rank, int links) {
  std::string page = "<html><body><ul><li>Traffic Rank for <b>site</b>: <a href=\"/r\">#" +
                     std::to_string(rank) + "</a></li><li>Other sites that link to this site: <b>" +
                     std::to_string(links) + "</b></li></ul>\n";
  for (int n = 0; page.size() < (40u << 10); ++n)
    page += "<p>About the site, its visitors and the pages they see, part " + std::to_string(n) +
            "</p>\n";
  return page + "</body></html>";
}

bool SitePopRow(test::FakeWeb& web, const std::string& dataDir, core::MemoryProfileStore& profile) {
  using namespace sitepop;
  Shown<SitePopPage> shown(new SitePopPage(profile, dataDir));
  if (!shown.Exposed()) return false;
  SitePopPage& page = *shown.page;

  const char* const prefixes[] = {"odd", "even"};
  const int ranks[] = {1234, 5678};
  for (int turn = 0; turn < 2; ++turn)
    web.Serve(BuildAlexaUrl(prefixes[turn]), {200, DetailsPage(ranks[turn], 42 + turn)});
  Rounds rounds;
  std::vector<double> save;
  for (int round = 0; round < kRounds; ++round) {
    const int turn = round % 2;
    const std::string address = BuildAlexaUrl(std::string(prefixes[turn]) + "x.example");
    bench::CurlAlone alone(address);
    const std::string site = prefixes[turn] + std::to_string(round) + ".example";
    const std::string rank = std::to_string(ranks[turn]);
    const auto holds = [&page, site, rank] {
      for (int row = 0; row < page.List()->model()->rowCount(); ++row)
        if (page.List()->model()->index(row, 2).data().toString().toStdString() == site)
          return page.List()->model()->index(row, 1).data().toString().toStdString() == rank;
      return false;
    };
    ResultWatch watch(&shown.window, [&] { return !page.IsFetching() && holds(); },
                      {{page.List()->viewport(), holds}});
    const bool ok = rounds.Run<SiteStatsJob>(alone, {address}, kByteLimit, watch, [&] {
      page.AddressEdit()->setText(QString::fromStdString(site));
      page.Go();
    });
    if (!ok) {
      std::fprintf(stderr, "search: the row of round %d did not come\n", round);
      return false;
    }
    // The page saves its list after every change, before the row is painted.
    save.push_back(bench::Milliseconds([&] { page.SaveSiteList(); }));
  }
  Report("Enter to row shown, Site Pop fetch",
         "Enter to row listed (before its paint), Site Pop fetch", rounds,
         "libcurl alone, same page", "the statistics job (its thread, Fetch and the page read)",
         Format(" Of the page's part, saving the site list, as after every change, takes %.2f ms.",
                Fastest(save)));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  curl_global_init(CURL_GLOBAL_ALL);
  controls::SetMessageBoxHook([](const controls::MessageRequest&) { return controls::Answer::Ok; });

  test::FakeWeb web;
  test::ScopedProxy proxy(web.ProxyUrl());
  core::MemoryProfileStore profile;
  test::TempDataDir dir;
  const bool ok = KeywordRows(web, dir.path(), profile) &&
                  LinkPopCounts(web, dir.path(), profile) && SitePopRow(web, dir.path(), profile);
  return ok ? 0 : 1;
}
