// Every fetching tab searching at once against the fake web, with random aborts and re-Gos.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <iostream>
#include <random>

#include "controls/CBigList.h"
#include "controls/CDrawList.h"
#include "keywords/CKeywordPage.h"
#include "keywords/Constants.h"
#include "linkpop/CLinkPop.h"
#include "linkpop/Constants.h"
#include "linkpop/LinkPopRules.h"
#include "platform/MessageBox.h"
#include "core/ProfileStore.h"
#include "sitepop/CZadAzaPage.h"
#include "sitepop/Constants.h"
#include "sitepop/TrafficStats.h"
#include "core/Text.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"
#include "reliability/EnginePages.h"

namespace ts {
namespace {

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
    SetMessageBoxResponder([this](const std::string& text, unsigned) {
      boxes.push_back(text);
      return 1;
    });
  }
  ~LoadTest() override {
    sheet.reset();
    test::WaitUntil([] { return RunningWorkers() == 0; }, 10000);
    SetMessageBoxResponder(nullptr);
  }

  test::FakeWeb web;
  test::ScopedProxy proxy;
  test::TempDataDir dir;
  MemoryProfileStore profile;
  std::vector<std::string> boxes;
  std::unique_ptr<CPropertySheet> sheet;
};

// One fetching tab as the test drives it.
struct Tab {
  CPropertyPage* page;
  std::function<void(const std::string&)> type;
  std::function<bool()> idle;
  std::function<bool(const std::string&)> shows;  // shows the result of a search for term
};

TEST_F(LoadTest, AllFetchingTabsWithRandomAbortsEndIdleWithTheirLastResults) {
  for (const char* host : {"http://inventory.overture.example/", "http://inventory.overture-uk.example/"})
    web.Serve(host, Slow(kOverturePage));
  web.Serve("http://search.lycos.example/",
            Slow("<td class=\"refinebox\"><a href=1>digital cameras</a> <a href=2>camera reviews</a></table>"));
  web.Serve("http://search.teoma.example/",
            Slow("<img src=\"resultsSectionHeadRefineText.gif\"><div class=\"txtBox\"><a>digital cameras</a>"
                 "<a>camera reviews</a><a>Show All Refinements</a></div><table>"));
  web.Serve(sitepop::BuildAlexaUrl(""),
            Slow("<html><li>Traffic Rank for <b>site</b>: <a href=\"/r\">#1234</a></li>"
                 "<li>Other sites that link to this site: <b>56</b></li></html>"));
  std::vector<std::string> sites;
  for (int i = 0; i <= kRounds; ++i) sites.push_back("site" + std::to_string(i) + ".example");
  for (const std::string& site : sites)
    for (int engine = 0; engine < 4; ++engine)
      web.Serve(linkpop::BuildLinkQuery(engine, site), Slow(LinkPage(engine)));


  std::vector<std::unique_ptr<CKeywordPage>> keywordPages;
  for (const char* engine : {keywords::kOverture, keywords::kOvertureUk, keywords::kLycos, keywords::kTeoma})
    keywordPages.push_back(std::make_unique<CKeywordPage>(profile, dir.path(), engine));
  auto linkPop = std::make_unique<CLinkPop>(profile, dir.path());
  auto sitePop = std::make_unique<CZadAzaPage>(profile, dir.path());
  sheet = std::make_unique<CPropertySheet>("Termscout");
  for (auto& p : keywordPages) sheet->AddPage(p.get());
  sheet->AddPage(linkPop.get());
  sheet->AddPage(sitePop.get());
  sheet->Create();
  sheet->Dialog()->resize(800, 600);
  sheet->Dialog()->show();
  for (int i = 0; i < sheet->GetPageCount(); ++i) sheet->SetActivePage(i);  // creates every page
  test::Pump(10);

  std::vector<Tab> tabs;
  for (auto& p : keywordPages) {
    CKeywordPage* k = p.get();
    tabs.push_back({k, [k](const std::string& t) { k->KeywordBox()->setEditText(QString::fromStdString(t)); },
                    [k] { return k->GetDlgItemText(IDC_GO) == keywords::kGoText; },
                    [k](const std::string& t) {
                      return k->List()->GetItemCount() == 2 &&
                             k->GetDlgItemText(keywords::IDC_SHOWN_KEYWORD) == t;
                    }});
  }
  CLinkPop* l = linkPop.get();
  tabs.push_back({l, [l](const std::string& t) { l->SetDlgItemText(linkpop::IDC_SITE_BOX, t); },
                  [l] { return l->GetDlgItemText(IDC_GO) == linkpop::kGoText; },
                  [l](const std::string& t) {
                    return EqualsNoCase(l->GetDlgItemText(linkpop::IDC_SHOWN_SITE), t);
                  }});
  CZadAzaPage* s = sitePop.get();
  tabs.push_back({s, [s](const std::string& t) { s->SetDlgItemText(sitepop::IDC_SITE_ADDRESS, t); },
                  [s] { return s->GetDlgItemText(IDC_GO) == "&Go"; },
                  [s](const std::string& t) {
                    for (int r = 0; r < s->List()->GetItemCount(); ++r) {
                      const auto row = s->List()->GetRowTexts(r);
                      if (row.size() > 2 && row[2] == t && row[1] == "1234") return true;
                    }
                    return false;
                  }});

  std::mt19937 random(7);
  std::vector<std::string> last(tabs.size());
  auto go = [](Tab& tab) { tab.page->WindowProc(WM_COMMAND, IDC_GO, 0); };
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      Tab& tab = tabs[i];
      if (!tab.idle()) {
        if (random() % 2 == 0) continue;  // let it run on
        go(tab);                         // abort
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
  ASSERT_TRUE(test::WaitUntil([&] {
    for (Tab& tab : tabs)
      if (!tab.idle()) return false;
    return RunningWorkers() == 0;
  }, 60000));
  for (std::size_t i = 0; i < tabs.size(); ++i)
    EXPECT_TRUE(tabs[i].shows(last[i])) << tabs[i].page->Caption() << " does not show " << last[i];
  EXPECT_EQ(RunningWorkers(), 0);
  // The rounds really went out: far more requests than tabs (an abort can end a fetch before
  // its request is sent).
  EXPECT_GT(web.Requests().size(), static_cast<std::size_t>(kRounds / 2));
  std::cout << "load: " << web.Requests().size() << " requests\n";
}

}  // namespace
}  // namespace ts
