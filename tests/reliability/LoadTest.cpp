// Every fetching tab searching at once against the fake web, with random aborts and re-Gos.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <iostream>
#include <random>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "controls/MessageBox.h"
#include "controls/ReportList.h"
#include "controls/ResultList.h"
#include "core/ProfileStore.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "keywords/Constants.h"
#include "keywords/KeywordPage.h"
#include "linkpop/Constants.h"
#include "linkpop/LinkPopPage.h"
#include "linkpop/LinkPopRules.h"
#include "reliability/EnginePages.h"
#include "sitepop/Constants.h"
#include "sitepop/SitePopPage.h"
#include "sitepop/TrafficStats.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"

namespace ts {
namespace {

using net::RunningWorkers;

constexpr int kRounds = 200;

using test::kOverturePage;
using test::LinkPage;

test::FakeWeb::Page Slow(std::string body) {
  test::FakeWeb::Page page(200, std::move(body));
  page.pieceSize = 64;
  page.pieceDelayMs = 2;
  return page;
}

class LoadTest : public ::testing::Test {
 protected:
  LoadTest() : proxy(web.ProxyUrl()) {
    // Site Pop's fetch is the one under load here.
    core::settings::ChooseSitePopSource(profile, core::settings::kSourceDetailsPage);
    controls::SetMessageBoxHook([this](const controls::MessageRequest& request) {
      boxes.push_back(request.text);
      return controls::Answer::Ok;
    });
  }
  ~LoadTest() override {
    window.reset();
    test::WaitUntil([] { return RunningWorkers() == 0; }, 10000);
    controls::SetMessageBoxHook(nullptr);
  }

  test::FakeWeb web;
  test::ScopedProxy proxy;
  test::TempDataDir dir;
  core::MemoryProfileStore profile;
  std::vector<std::string> boxes;
  std::unique_ptr<QTabWidget> window;
};

// One fetching tab as the test drives it.
struct Tab {
  controls::TabPage* page;
  std::function<void(const std::string&)> type;
  std::function<bool()> idle;
  std::function<bool(const std::string&)> shows;  // shows the result of a search for term
};

TEST_F(LoadTest, AllFetchingTabsWithRandomAbortsEndIdleWithTheirLastResults) {
  for (const char* host :
       {"http://inventory.overture.example/", "http://inventory.overture-uk.example/"})
    web.Serve(host, Slow(kOverturePage));
  web.Serve("http://search.lycos.example/",
            Slow("<td class=\"refinebox\"><a href=1>digital cameras</a> <a href=2>camera "
                 "reviews</a></table>"));
  web.Serve("http://search.teoma.example/",
            Slow("<img src=\"resultsSectionHeadRefineText.gif\"><div class=\"txtBox\"><a>digital "
                 "cameras</a>"
                 "<a>camera reviews</a><a>Show All Refinements</a></div><table>"));
  web.Serve(sitepop::BuildAlexaUrl(""),
            Slow("<html><li>Traffic Rank for <b>site</b>: <a href=\"/r\">#1234</a></li>"
                 "<li>Other sites that link to this site: <b>56</b></li></html>"));
  std::vector<std::string> sites;
  for (int i = 0; i <= kRounds; ++i) sites.push_back("site" + std::to_string(i) + ".example");
  for (const std::string& site : sites)
    for (int engine = 0; engine < 4; ++engine)
      web.Serve(linkpop::BuildLinkQuery(engine, site), Slow(LinkPage(engine)));

  std::vector<keywords::KeywordPage*> keywordPages;
  for (const char* engine :
       {keywords::kOverture, keywords::kOvertureUk, keywords::kLycos, keywords::kTeoma})
    keywordPages.push_back(new keywords::KeywordPage(profile, dir.path(), engine));
  auto* linkPop = new linkpop::LinkPopPage(profile, dir.path());
  auto* sitePop = new sitepop::SitePopPage(profile, dir.path());
  window = std::make_unique<QTabWidget>();
  for (auto* p : keywordPages) window->addTab(p, p->Caption());
  window->addTab(linkPop, linkPop->Caption());
  window->addTab(sitePop, sitePop->Caption());
  for (int i = 0; i < window->count(); ++i)
    static_cast<controls::TabPage*>(window->widget(i))->EnsureBuilt();
  window->resize(800, 600);
  window->show();
  test::Pump(10);

  const auto text = [](const QLabel* label) { return label->text().toStdString(); };
  std::vector<Tab> tabs;
  for (keywords::KeywordPage* k : keywordPages) {
    tabs.push_back(
        {k, [k](const std::string& t) { k->KeywordBox()->setEditText(QString::fromStdString(t)); },
         [k] { return k->GoButton()->text() == keywords::kGoText; },
         [k, text](const std::string& t) {
           return test::RowCount(*k->List()) == 2 && text(k->ShownKeywordLabel()) == t;
         }});
  }
  linkpop::LinkPopPage* l = linkPop;
  tabs.push_back(
      {l, [l](const std::string& t) { l->SiteBox()->setEditText(QString::fromStdString(t)); },
       [l] { return l->GoButton()->text() == linkpop::kGoText; },
       [l, text](const std::string& t) {
         return core::EqualsNoCase(text(l->ShownSiteLabel()), t);
       }});
  sitepop::SitePopPage* s = sitePop;
  tabs.push_back(
      {s, [s](const std::string& t) { s->AddressEdit()->setText(QString::fromStdString(t)); },
       [s] { return s->GoButton()->text() == "&Go"; },
       [s](const std::string& t) {
         for (int r = 0; r < test::RowCount(*s->List()); ++r) {
           const auto row = test::RowTexts(*s->List(), r);
           if (row.size() > 2 && row[2] == t && row[1] == "1234") return true;
         }
         return false;
       }});

  std::mt19937 random(7);
  std::vector<std::string> last(tabs.size());
  auto go = [](Tab& tab) { tab.page->Go(); };
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      Tab& tab = tabs[i];
      if (!tab.idle()) {
        if (random() % 2 == 0) continue;  // let it run on
        go(tab);                          // abort
        if (random() % 2 == 0) continue;  // and stay idle for now
      }
      last[i] = sites[static_cast<std::size_t>(round)];
      tab.type(last[i]);
      go(tab);
    }
    test::Pump(static_cast<int>(random() % 6));
  }
  // The last round's searches run to their end.
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    if (!tabs[i].idle()) go(tabs[i]);
    last[i] = sites[kRounds];
    tabs[i].type(last[i]);
    go(tabs[i]);
  }
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        for (Tab& tab : tabs)
          if (!tab.idle()) return false;
        return RunningWorkers() == 0;
      },
      60000));
  for (std::size_t i = 0; i < tabs.size(); ++i)
    EXPECT_TRUE(tabs[i].shows(last[i]))
        << tabs[i].page->Caption().toStdString() << " does not show " << last[i];
  EXPECT_EQ(RunningWorkers(), 0);
  // The rounds really went out: far more requests than tabs (an abort can end a fetch before
  // its request is sent).
  EXPECT_GT(web.Requests().size(), static_cast<std::size_t>(kRounds / 2));
  std::cout << "load: " << web.Requests().size() << " requests\n";
}

}  // namespace
}  // namespace ts
