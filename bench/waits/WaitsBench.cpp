// What the user waits for on the real window (an X server, never offscreen), against the
// curl command-line tool doing the network's part of the same wait in the same run:
// - Enter on a keyword tab until its rows are painted, result pages of 20 KB to 4 MB, against
//   curl's own transfer of the same page through the same proxy: at most one frame more;
// - the first Site Pop Go with no lists until its row is painted (both lists downloaded, a
//   million rows each, and indexed), against curl downloading both lists and `wc -l` counting
//   their lines: at most 2x.
// The figures are the fastest rounds, the program and curl taking turns.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../common/CurlTool.h"
#include "../common/Report.h"
#include "../common/ResultPages.h"
#include "../common/ResultWatch.h"
#include "../common/ShownPage.h"
#include "../common/Timing.h"
#include "controls/MessageBox.h"
#include "controls/PageTabs.h"
#include "controls/ReportList.h"
#include "controls/ResultList.h"
#include "core/FileIo.h"
#include "core/ProfileStore.h"
#include "core/Settings.h"
#include "keywords/Engines.h"
#include "keywords/KeywordPage.h"
#include "net/Workers.h"
#include "sitepop/SitePopPage.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"
#include "toplists/TopListFixtures.h"
#include "toplists/TopListsService.h"

namespace {

using namespace ts;
using bench::Fastest;
using bench::ResultWatch;

constexpr double kFrameMs = 16.7;  // one frame at 60 Hz

std::string Format(const char* format, double a, double b = 0, double c = 0) {
  char text[512];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

using ts::bench::Shown;

bool KeywordRows(test::FakeWeb& web, const std::string& dataDir,
                 core::MemoryProfileStore& profile) {
  using namespace keywords;
  constexpr int kRounds = 11;
  Shown<KeywordPage> shown(new KeywordPage(profile, dataDir, kOverture));
  if (!shown.Exposed()) return false;
  KeywordPage& page = *shown.page;
  const struct {
    const char* size;
    std::size_t bytes;
  } pages[] = {{"20 KB", 20 << 10}, {"1 MB", 1 << 20}, {"4 MB", 4 << 20}};
  for (const auto& p : pages) {
    // Two pages a row apart, for keywords taking turns, so that the old rows are never taken
    // for the new.
    const std::string tag = std::to_string(p.bytes);
    const std::string prefixes[] = {"odd" + tag, "even" + tag};
    int rows[2] = {};
    for (int turn = 0; turn < 2; ++turn) {
      const std::string body = bench::ResultPage(EngineRule::Overture, p.bytes + 200 * turn);
      const std::string address = SuggestionAddress(kOverture, false, false, prefixes[turn]);
      web.Serve(address, {200, body});
      KeywordResults results;
      ReadSuggestionPage(address, body, results);
      rows[turn] = static_cast<int>(results.words.size());
    }
    if (rows[0] == rows[1]) return false;
    std::vector<double> shownMs, listedMs, curlMs;
    for (int round = 0; round < kRounds; ++round) {
      const int turn = round % 2;
      const std::string keyword = prefixes[turn] + std::to_string(round);
      curlMs.push_back(
          bench::CurlTransferMs(web, SuggestionAddress(kOverture, false, false, keyword + "x")));
      const auto holds = [&page, n = rows[turn]] { return page.List()->model()->rowCount() == n; };
      ResultWatch watch(&shown.window, [&] { return !page.Searching() && holds(); },
                        {{page.List()->viewport(), holds}});
      const ResultWatch::Times t = watch.Run([&] {
        page.KeywordBox()->setEditText(QString::fromStdString(keyword));
        page.Go();
      });
      if (t.shown < 0 || curlMs.back() < 0) {
        std::fprintf(stderr, "waits: the rows of round %d did not come\n", round);
        return false;
      }
      shownMs.push_back(t.shown);
      listedMs.push_back(t.listed);
    }
    std::printf("waits: %s page: fastest shown %.2f ms, listed %.2f ms, curl %.2f ms\n", p.size,
                Fastest(shownMs), Fastest(listedMs), Fastest(curlMs));
    bench::ReportRow(
        std::string("Enter to rows painted on the window, keyword page, ") + p.size,
        Fastest(shownMs), Fastest(curlMs), "curl, same page and proxy", "growth", kFrameMs, "ms",
        Format("the rows stood in the list after %.2f ms and were painted %.2f ms "
               "later; curl took %.2f ms",
               Fastest(listedMs), Fastest(shownMs) - Fastest(listedMs), Fastest(curlMs)));
  }
  return true;
}

// curl downloading both lists to files, then wc -l counting the lines of each (Tranco's
// inflated from its zip by unzip, as the program must).
bench::ToolRun CurlAndCount(const test::FakeWeb& web, const std::string& folder) {
  QStringList options = bench::CurlOptions(web);
  const QString tranco = QString::fromStdString(folder + "t.zip");
  const QString majestic = QString::fromStdString(folder + "m.csv");
  QString curl = "curl";
  for (const QString& o : options) curl += " '" + o + "'";
  const QString script = curl + " -o '" + tranco + "' '" + toplists::kTrancoUrl + "' -o '" +
                         majestic + "' '" + toplists::kMajesticUrl + "' && unzip -p '" + tranco +
                         "' | wc -l && wc -l < '" + majestic + "'";
  return bench::RunTool("sh", {"-c", script});
}

bool FirstSitePopGo(test::FakeWeb& web, core::MemoryProfileStore& profile) {
  using namespace sitepop;
  constexpr int kRounds = 5;
  constexpr std::size_t kSites = 1'000'000;
  namespace settings = core::settings;
  settings::Write(profile, settings::kSitePopSource, settings::kSourceTopLists);
  test::TempDataDir scratch;
  const std::vector<toplists::test::Site> sites = toplists::test::GeneratedSites(kSites);
  web.Serve(toplists::kTrancoUrl,
            {200, toplists::test::ZipOf(toplists::kTrancoEntry, toplists::test::TrancoCsv(sites),
                                        scratch.file("s.zip"))});
  web.Serve(toplists::kMajesticUrl, {200, toplists::test::MajesticCsv(sites)});
  const std::string site = sites[kSites / 2].domain;

  std::vector<double> goMs, curlMs;
  for (int round = 0; round < kRounds; ++round) {
    test::TempDataDir downloads;
    const bench::ToolRun curl = CurlAndCount(web, downloads.path());
    if (!curl.ok) return false;
    curlMs.push_back(curl.wallMs);

    test::TempDataDir dir;                        // no lists yet
    toplists::TopListsService lists(dir.path());  // the real lists' addresses
    Shown<SitePopPage> shown(new SitePopPage(profile, dir.path(), nullptr, &lists));
    if (!shown.Exposed()) return false;
    SitePopPage& page = *shown.page;
    const auto holds = [&page, &site] {
      const QAbstractItemModel* rows = page.List()->model();
      return rows->rowCount() == 1 &&
             rows->index(0, 2).data().toString() == QString::fromStdString(site);
    };
    ResultWatch watch(&shown.window, [&] { return !page.IsFetching() && holds(); },
                      {{page.List()->viewport(), holds}});
    const ResultWatch::Times t = watch.Run(
        [&] {
          page.AddressEdit()->setText(QString::fromStdString(site));
          page.Go();
        },
        60000);
    if (t.shown < 0) {
      std::fprintf(stderr, "waits: the first Site Pop Go of round %d did not answer\n", round);
      return false;
    }
    goMs.push_back(t.shown);
    std::printf("waits: first Site Pop Go %.1f ms, curl and wc -l %.1f ms\n", goMs.back(),
                curlMs.back());
  }
  bench::ReportRow("First Site Pop Go with no lists, row painted", Fastest(goMs), Fastest(curlMs),
                   "curl downloading both lists, then wc -l", "ratio", 2, "ms");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    std::fprintf(stderr, "bench_waits measures a real window: run it on an X server (xcb)\n");
    return 1;
  }
  controls::SetMessageBoxHook([](const controls::MessageRequest&) { return controls::Answer::Ok; });
  test::FakeWeb web;
  test::ScopedProxy proxy(web);
  core::MemoryProfileStore profile;
  test::TempDataDir dir;
  const bool ok = KeywordRows(web, dir.path(), profile) && FirstSitePopGo(web, profile);
  net::WaitForWorkers(2000);
  return ok ? 0 : 1;
}
