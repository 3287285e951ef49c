// A long session: 1,000 searches across the four keyword tabs, each answered by the fake web
// (every keyword new, so every one is fetched, parsed, listed, cached and remembered).
// Resident memory after all of them is compared with where it stood after the first 100.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../common/Report.h"
#include "controls/MessageBox.h"
#include "controls/ResultList.h"
#include "core/ProfileStore.h"
#include "keywords/Constants.h"
#include "keywords/KeywordPage.h"
#include "net/FetchJob.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"

namespace {

using namespace ts;
using namespace ts::keywords;
using ts::net::RunningWorkers;

constexpr int kSearches = 1000;
constexpr int kSettled = 100;
constexpr int kSuggestions = 60;

double ResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

std::string OverturePage() {
  std::string page = "<table><tr><td>Search Term</font>&nbsp;</td></tr>";
  for (int i = 0; i < kSuggestions; ++i)
    page += "<tr><td>" + std::to_string(1000 + i) + "</td><td>&nbsp;suggested phrase " +
            std::to_string(i) + "&nbsp;</td></tr>";
  return page + "</table>";
}

std::string LinkList() {
  std::string links;
  for (int i = 0; i < kSuggestions; ++i)
    links += "<a href=" + std::to_string(i) + ">phrase " + std::to_string(i) + "</a> ";
  return links;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  controls::SetMessageBoxHook([](const controls::MessageRequest&) { return controls::Answer::Ok; });

  test::FakeWeb web;
  const std::string overture = OverturePage();
  web.Serve("http://inventory.overture.example/", {200, overture});
  web.Serve("http://inventory.overture-uk.example/", {200, overture});
  web.Serve("http://search.lycos.example/",
            {200, "<td class=\"refinebox\">" + LinkList() + "</table>"});
  web.Serve("http://search.teoma.example/",
            {200, "<img src=\"resultsSectionHeadRefineText.gif\"><div class=\"txtBox\">" +
                      LinkList() + "<a>Show All Refinements</a></div><table>"});
  test::ScopedProxy proxy(web.ProxyUrl());

  core::MemoryProfileStore profile;
  test::TempDataDir dir;
  QTabWidget window;
  std::vector<KeywordPage*> pages;
  for (const char* engine : {kOverture, kOvertureUk, kLycos, kTeoma}) {
    pages.push_back(new KeywordPage(profile, dir.path(), engine));
    window.addTab(pages.back(), pages.back()->Caption());
    pages.back()->EnsureBuilt();
  }
  window.resize(640, 480);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;

  double settled = 0;
  for (int i = 0; i < kSearches; ++i) {
    KeywordPage& page = *pages[static_cast<std::size_t>(i) % pages.size()];
    window.setCurrentWidget(&page);
    page.Enter();
    page.KeywordBox()->setEditText(QString::fromStdString("keyword " + std::to_string(i)));
    QTest::mouseClick(page.GoButton(), Qt::LeftButton);
    const bool done = test::WaitUntil(
        [&] {
          return !page.Searching() && RunningWorkers() == 0 &&
                 page.List()->model()->rowCount() == kSuggestions;
        },
        10000);
    if (!done) {
      std::fprintf(stderr, "session: search %d did not end with its rows\n", i + 1);
      return 1;
    }
    if (i + 1 == kSettled) settled = ResidentMb();
  }
  const double end = ResidentMb();
  std::printf("session: resident %.1f MB after %d searches, %.1f MB after %d (%zu requests)\n",
              settled, kSettled, end, kSearches, web.Requests().size());
  ts::bench::ReportRow("Resident memory after 1,000 searches", end, settled, "after the first 100",
                       "growth", 10, "MB");
  for (KeywordPage* page : pages)
    std::printf("session: %s drop-down holds %d keywords\n", page->Engine().c_str(),
                page->KeywordBox()->count());
  return 0;
}
