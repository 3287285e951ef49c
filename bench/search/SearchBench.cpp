// From Enter to the rows shown, through the real keyword page and the local fake web, against
// libcurl alone fetching the same page in this process: a normal result page (20 KB, about
// 100 rows) and a long one (1 MB). Each search is a new keyword, so every one is fetched,
// read, listed and painted; the figures are the fastest rounds, the two taking turns.
#include <curl/curl.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../common/CurlAlone.h"
#include "../common/Report.h"
#include "../common/ResultPages.h"
#include "controls/MessageBox.h"
#include "controls/ResultList.h"
#include "core/ProfileStore.h"
#include "keywords/Engines.h"
#include "keywords/KeywordPage.h"
#include "net/NetTexts.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"

namespace {

using namespace ts;
using namespace ts::keywords;

constexpr int kRounds = 15;
constexpr qint64 kGiveUpMs = 20000;

struct Served {
  std::string prefix;  // the keywords that get this page start with it
  std::size_t rows = 0;
};

// Serves a page of about size bytes for the keywords starting with prefix.
Served Serve(test::FakeWeb& web, const std::string& prefix, std::size_t size) {
  const std::string page = bench::ResultPage(EngineRule::Overture, size);
  const std::string address = SuggestionAddress(kOverture, false, false, prefix);
  web.Serve(address, {200, page});
  KeywordResults results;
  ReadSuggestionPage(address, net::kDownloadComplete, page, results);
  return {prefix, results.words.size()};
}

// Enter on the page with a new keyword, until its rows are painted; -1 when they never come.
double EnterToRows(QWidget& window, KeywordPage& page, const std::string& keyword,
                   std::size_t rows) {
  page.KeywordBox()->setEditText(QString::fromStdString(keyword));
  QElapsedTimer timer;
  timer.start();
  page.Go();
  while (page.Searching() || page.List()->GetItemCount() != static_cast<int>(rows)) {
    if (timer.elapsed() > kGiveUpMs) return -1;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  window.repaint();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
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
  QTabWidget window;
  auto* page = new KeywordPage(profile, dir.path(), kOverture);
  window.addTab(page, page->Caption());
  page->EnsureBuilt();
  window.resize(640, 480);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  page->Enter();

  const struct {
    const char* figure;
    std::size_t size;
  } pages[] = {{"Enter to rows shown, keyword page, 20 KB page", 20 << 10},
               {"Enter to rows shown, keyword page, 1 MB page", 1 << 20}};
  int failed = 0;
  for (const auto& p : pages) {
    // Two pages of a row apart, for keywords taking turns, so that the old rows are never
    // taken for the new.
    const std::string tag = std::to_string(p.size);
    const Served served[] = {Serve(web, "odd" + tag, p.size),
                             Serve(web, "even" + tag, p.size + 200)};
    if (served[0].rows == served[1].rows) return 1;
    std::vector<double> ours, curl;
    for (int round = 0; round < kRounds; ++round) {
      const Served& s = served[round % 2];
      bench::CurlAlone alone(SuggestionAddress(kOverture, false, false, s.prefix + "x"));
      QElapsedTimer timer;
      timer.start();
      if (alone.Fetch() <= 0) return 1;
      curl.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
      const double ms = EnterToRows(window, *page, s.prefix + std::to_string(round), s.rows);
      if (ms < 0) {
        std::fprintf(stderr, "search: the rows of round %d did not come\n", round);
        return 1;
      }
      ours.push_back(ms);
    }
    const double fastest = *std::min_element(ours.begin(), ours.end());
    const double yardstick = *std::min_element(curl.begin(), curl.end());
    std::printf("search: %s: %.2f ms, libcurl alone %.2f ms (%zu rows)\n", p.figure, fastest,
                yardstick, served[0].rows);
    bench::ReportRow(p.figure, fastest, yardstick, "libcurl alone, same page", "ratio", 1.5, "ms");
    failed += fastest <= 0;
  }
  return failed;
}
