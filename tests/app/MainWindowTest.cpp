#include "app/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>
#include <QScrollBar>
#include <QTextBrowser>

#include "app/AboutPage.h"
#include "app/HelpPage.h"
#include "app/OptionsPage.h"
#include "app/ShellFixtures.h"
#include "app/TrayIcon.h"
#include "controls/PopupMenu.h"
#include "controls/ResultList.h"
#include "core/Settings.h"
#include "keywords/KeywordCache.h"
#include "keywords/KeywordPage.h"
#include "linkpop/LinkPopPage.h"
#include "net/OpenAddress.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"

namespace ts::app {

namespace settings = core::settings;

namespace {

// Every tab in its place when all pages are there.
const std::vector<std::string> kFirstStartOrder = {"Help!", "Overture", "Ov.UK",    "Lycos",
                                                   "Teoma", "Suggest",  "Link Pop", "Site Pop",
                                                   "kPad",  "Options",  "More"};
const std::vector<std::string> kLaterOrder = {"Overture", "Ov.UK",    "Lycos",    "Teoma",
                                              "Suggest",  "Link Pop", "Site Pop", "kPad",
                                              "Options",  "Help!",    "More"};

std::vector<std::string> TabTexts(const MainWindow& sheet) {
  std::vector<std::string> texts;
  for (int i = 0; i < sheet.PageCount(); ++i) texts.push_back(sheet.TabText(i));
  return texts;
}

// The expected order restricted to the tabs that exist so far.
std::vector<std::string> Present(const std::vector<std::string>& order,
                                 const std::vector<std::string>& actual) {
  std::vector<std::string> kept;
  for (const std::string& t : order)
    if (std::find(actual.begin(), actual.end(), t) != actual.end()) kept.push_back(t);
  return kept;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousOpen = net::SetOpenAddressResponder([this](const std::string& a) {
      opened.push_back(a);
      return net::OpenResult::Opened;
    });
  }
  void TearDown() override {
    net::SetOpenAddressResponder(m_previousOpen);
    controls::SetMenuHook(nullptr);
  }

  std::unique_ptr<MainWindow> MakeSheet() {
    return std::make_unique<MainWindow>(profile, data.path(), tray);
  }
  // Builds and shows the window, active, as a user sees it.
  void Show(MainWindow& sheet) {
    sheet.Create();
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
  }
  // The menu's item texts, and the default one, as the tray shows them.
  void AnswerTrayMenus(const char* chosen) {
    controls::SetMenuHook([this, chosen](const controls::Menu& menu, QPoint) {
      menuTexts.clear();
      for (const controls::MenuItem& item : menu) {
        menuTexts.push_back(item.text);
        if (item.isDefault) defaultText = item.text;
      }
      return chosen ? controls::FindMenuItem(menu, chosen) : nullptr;
    });
  }

  core::MemoryProfileStore profile;
  test::TempDataDir data;
  test::FakeTrayShell shell;
  TrayIcon tray{shell};
  std::vector<std::string> opened;
  std::vector<std::string> menuTexts;
  std::string defaultText;

 private:
  net::OpenAddressResponder m_previousOpen;
};

}  // namespace

TEST_F(MainWindowTest, FirstAndLaterStartTabOrders) {
  for (int start = 0; start < 2; ++start) {
    auto sheet = MakeSheet();
    sheet->Create();
    const std::vector<std::string> texts = TabTexts(*sheet);
    const auto& order = start == 0 ? kFirstStartOrder : kLaterOrder;
    EXPECT_EQ(texts, Present(order, texts)) << "start " << start;
    EXPECT_EQ(texts.back(), "More");
    for (const char* always : {"Help!", "Options", "More"})
      EXPECT_NE(std::find(texts.begin(), texts.end(), always), texts.end()) << always;
    EXPECT_EQ(sheet->ActiveIndex(), 0);
    EXPECT_EQ(sheet->ActivePage() == &sheet->Help(), start == 0) << "start " << start;
    EXPECT_EQ(settings::Read(profile, settings::kFirstTime), 0);
  }
}

TEST_F(MainWindowTest, EveryStartResetsTheAlternateAddress) {
  for (int stored : {1, 7, 0}) {
    settings::Write(profile, settings::kGoToBackupURL, stored);
    MainWindow sheet(profile, data.path(), tray);
    EXPECT_EQ(profile.GetProfileString("Settings", "GoTo Backup URL", "missing"), "0") << stored;
  }
}

TEST_F(MainWindowTest, QuitThenTrayAtTheRightOfTheBottomRow) {
  auto sheet = MakeSheet();
  Show(*sheet);
  std::vector<QPushButton*> visible;
  for (QPushButton* b : sheet->findChildren<QPushButton*>())
    if (b->parentWidget() == sheet.get() && b->isVisible()) visible.push_back(b);
  ASSERT_EQ(visible.size(), 2u);
  std::sort(visible.begin(), visible.end(),
            [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
  EXPECT_EQ(visible[0]->text(), "&Quit");
  EXPECT_EQ(visible[1]->text(), "&Tray");
  EXPECT_GE(visible[1]->geometry().right(), sheet->Tabs()->geometry().right() - 2);
  EXPECT_EQ(sheet->windowTitle(), "Termscout");
  EXPECT_FALSE(sheet->windowIcon().isNull());
}

TEST_F(MainWindowTest, EnterPostsGoOnlyToPagesWithAGoButtonAndNeverCloses) {
  auto sheet = MakeSheet();
  auto* fetching = new test::StandInPage("Fetching", true);
  auto* plain = new test::StandInPage("Plain", false);
  sheet->AddPage(fetching);
  sheet->AddPage(plain);
  Show(*sheet);
  const std::vector<controls::TabPage*> pages = {fetching, plain, &sheet->Options(), &sheet->Help(),
                                                 &sheet->About()};
  for (controls::TabPage* page : pages) {
    ASSERT_TRUE(sheet->SetActivePage(page)) << page->Caption().toStdString();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << page->Caption().toStdString();
    QTest::keyClick(focus, Qt::Key_Return);
    test::Pump();
    EXPECT_TRUE(sheet->isVisible()) << page->Caption().toStdString();
  }
  EXPECT_EQ(fetching->goes, 1);
  EXPECT_EQ(plain->goes, 0);
  EXPECT_TRUE(opened.empty()) << "Enter on the About tab opened " << opened.front();
}

TEST_F(MainWindowTest, OpensWithEveryTabInViewAndKeepsTheSizeAndPlaceTheUserGives) {
  auto sheet = MakeSheet();
  Show(*sheet);
  QTabBar* bar = sheet->Tabs()->tabBar();
  for (QToolButton* arrow : bar->findChildren<QToolButton*>())
    EXPECT_FALSE(arrow->isVisible()) << "a scroll arrow is shown";
  EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width());

  const QRect given(40, 30, 900, 620);
  sheet->setGeometry(given);
  ASSERT_TRUE(test::WaitUntil([&] { return sheet->geometry() == given; }));
  sheet->End();
  sheet.reset();
  auto again = MakeSheet();
  Show(*again);
  EXPECT_EQ(again->geometry(), given);
}

TEST_F(MainWindowTest, EnterOnLinkPopIsGoEveryTime) {
  test::FakeWeb web;  // every address gets its 404: a request is all this looks for
  test::ScopedProxy proxy(web);
  settings::SaveHistoryList(profile, settings::kLinkPopSection, {"site.example", "other.example"});
  auto sheet = MakeSheet();
  Show(*sheet);
  linkpop::LinkPopPage* linkPop = nullptr;
  for (int i = 0; i < sheet->PageCount(); ++i)
    if (sheet->TabText(i) == "Link Pop")
      linkPop = dynamic_cast<linkpop::LinkPopPage*>(sheet->Page(i));
  ASSERT_NE(linkPop, nullptr);
  ASSERT_TRUE(sheet->SetActivePage(linkPop));
  test::Pump();
  QWidget* focus = QApplication::focusWidget();
  ASSERT_EQ(focus, linkPop->SiteBox()) << "the site box has the focus";
  QLineEdit* edit = linkPop->SiteBox()->lineEdit();
  ASSERT_EQ(edit->text(), "site.example");  // the tab opens on the newest site
  // As the tab opens; then a typed beginning of a history site, which no completion takes.
  const std::vector<std::string> typed = {"", "oth"};
  std::size_t requests = 0;
  for (const std::string& text : typed) {
    if (!text.empty()) {
      edit->clear();
      QTest::keyClicks(focus, QString::fromStdString(text));
    }
    QTest::keyClick(focus, Qt::Key_Return);
    ASSERT_TRUE(test::WaitUntil([&] { return web.Requests().size() == requests + 4; }))
        << "after Enter on \"" << edit->text().toStdString() << "\"";
    requests += 4;
    ASSERT_TRUE(test::WaitUntil([&] { return linkPop->GoButton()->text() == "Go!"; }, 10000));
  }
  EXPECT_EQ(settings::LoadHistoryList(profile, settings::kLinkPopSection),
            (std::vector<std::string>{"oth", "site.example", "other.example"}));
}

TEST_F(MainWindowTest, ShowingATabFocusesItsFirstInputAndCtrlKeysSwitchTabs) {
  auto sheet = MakeSheet();
  Show(*sheet);
  ASSERT_TRUE(sheet->SetActivePage(&sheet->Options()));
  EXPECT_EQ(QApplication::focusWidget(), sheet->Options().HistorySizeEdit());

  const int count = sheet->PageCount();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int step;
  };
  for (Case c : {Case{Qt::Key_Tab, Qt::ControlModifier, 1},
                 Case{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
                 Case{Qt::Key_PageDown, Qt::ControlModifier, 1},
                 Case{Qt::Key_PageUp, Qt::ControlModifier, -1}}) {
    for (int n = 0; n < count; ++n) {  // wraps round both ways
      const int before = sheet->ActiveIndex();
      QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
      EXPECT_EQ(sheet->ActiveIndex(), ((before + c.step) % count + count) % count)
          << "key " << c.key << " from " << before;
    }
  }
}

TEST_F(MainWindowTest, ThePlaceholderNoteOpensHelpAtTheEnginesSection) {
  auto sheet = MakeSheet();
  Show(*sheet);
  keywords::KeywordPage* lycos = sheet->KeywordPages()[2];
  ASSERT_TRUE(sheet->SetActivePage(lycos));
  QLabel* note = lycos->AddressNote();
  ASSERT_TRUE(note->text().contains("href=\"engines\"")) << note->text().toStdString();
  emit note->linkActivated("engines");
  EXPECT_EQ(sheet->ActivePage(), &sheet->Help());
  QTextBrowser* help = sheet->Help().TextView();
  ASSERT_TRUE(test::WaitUntil([&] { return help->verticalScrollBar()->value() > 0; }));
  // The section's heading is at the top of the view.
  const QTextCursor heading = help->document()->find("Engines: which tabs answer today");
  ASSERT_FALSE(heading.isNull());
  const int top = help->cursorRect(heading).top();
  EXPECT_GE(top, 0);
  EXPECT_LT(top, help->viewport()->height() / 3);
}

TEST_F(MainWindowTest, DoubleClickLooksUpOnTheTabOfTheListOnly) {
  // The phrase is in Overture's cache, so the lookup asks no one.
  keywords::KeywordCache cache;
  cache.Initialise(20);
  cache.StoreInCache("digital cameras", {"camera reviews"}, {"12"});
  ASSERT_TRUE(cache.SaveCache(data.file("Overture.qmk")));
  auto sheet = MakeSheet();
  Show(*sheet);
  keywords::KeywordPage* overture = sheet->KeywordPages()[0];
  keywords::KeywordPage* uk = sheet->KeywordPages()[1];
  ASSERT_TRUE(sheet->SetActivePage(uk));
  ASSERT_TRUE(sheet->SetActivePage(overture));
  overture->List()->Fill({"digital cameras"}, {"34"});
  overture->List()->selectRow(0);
  ASSERT_TRUE(test::WaitUntil([&] { return overture->List()->CurrentRow() == 0; }));
  const QRect row = overture->List()->visualRect(overture->List()->model()->index(0, 1));
  QTest::mouseDClick(overture->List()->viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_TRUE(
      test::WaitUntil([&] { return overture->ShownKeywordLabel()->text() == "digital cameras"; }));
  EXPECT_EQ(overture->List()->Words(), std::vector<std::string>{"camera reviews"});
  EXPECT_EQ(overture->KeywordBox()->currentText(), "digital cameras");
  EXPECT_EQ(uk->KeywordBox()->currentText(), "");
  EXPECT_EQ(uk->ShownKeywordLabel()->text(), "");
}

TEST_F(MainWindowTest, TrayAndShowHandTheWindowToTheTrayAndBack) {
  auto sheet = MakeSheet();
  Show(*sheet);
  // Installed, then concealed at once: the icon is there only while the window is hidden.
  EXPECT_EQ(shell.adds, 1);
  EXPECT_EQ(shell.deletes, 1);
  EXPECT_EQ(shell.last.tip, "Termscout");
  EXPECT_FALSE(shell.last.reportsClicks);

  QTest::mouseClick(sheet->TrayButton(), Qt::LeftButton);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(shell.adds, 2);
  EXPECT_TRUE(shell.last.reportsClicks);
  sheet->ToTray();  // already in the tray: no second request
  EXPECT_EQ(shell.adds, 2);

  // A double click on the icon is the default item, "&Show...".
  shell.Click(TrayClick::Double);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(shell.deletes, 2);
  sheet->ShowFromTray();
  EXPECT_EQ(shell.deletes, 2);

  // The menu's "Minimize to &tray", then its "&Show..." again.
  sheet->ToTray();
  ASSERT_EQ(shell.adds, 3);
  sheet->ShowFromTray();
  AnswerTrayMenus("Minimize to &tray");
  tray.OnClick(TrayClick::Right);
  EXPECT_EQ(defaultText, "&Show...");
  EXPECT_EQ(menuTexts,
            (std::vector<std::string>{"&Show...", "Minimize to &tray", "&Help", "", "&Exit"}));
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(shell.adds, 4);
  AnswerTrayMenus("&Show...");
  shell.Click(TrayClick::Right);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(shell.deletes, 4);

  // The tray's "&Help" brings the window back on the Help tab.
  sheet->ToTray();
  AnswerTrayMenus("&Help");
  shell.Click(TrayClick::Right);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->ActivePage(), &sheet->Help());
  EXPECT_TRUE(tray.IsHidden());
}

TEST_F(MainWindowTest, StartMinimizedHidesAtOnceWhenThereIsATray) {
  settings::Write(profile, settings::kMinimize, 1);
  auto sheet = MakeSheet();
  EXPECT_TRUE(sheet->StartsMinimized());
  Show(*sheet);
  ASSERT_TRUE(test::WaitUntil([&] { return !sheet->isVisible(); }));
  EXPECT_FALSE(tray.IsHidden());
  EXPECT_EQ(shell.adds, 2);
}

TEST_F(MainWindowTest, WithoutATrayTheWindowStaysAndMinimizeIsIgnored) {
  shell.available = false;
  settings::Write(profile, settings::kMinimize, 1);
  auto sheet = MakeSheet();
  Show(*sheet);
  test::Pump(50);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_FALSE(tray.IsInstalled());
  EXPECT_FALSE(sheet->TrayButton()->isEnabled());
  sheet->ToTray();
  EXPECT_TRUE(sheet->isVisible()) << "hidden with no way back";
  EXPECT_EQ(shell.adds + shell.deletes, 0);
}

TEST_F(MainWindowTest, ANotificationAreaThatComesOrGoesIsFollowed) {
  shell.available = false;
  auto sheet = MakeSheet();
  Show(*sheet);
  ASSERT_FALSE(sheet->TrayButton()->isEnabled());

  // One appears after the start: Tray works from then on.
  shell.available = true;
  tray.CheckAvailability();
  EXPECT_TRUE(sheet->TrayButton()->isEnabled());
  EXPECT_TRUE(tray.IsInstalled());
  EXPECT_TRUE(tray.IsHidden()) << "the icon shows beside the shown window";
  QTest::mouseClick(sheet->TrayButton(), Qt::LeftButton);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_FALSE(tray.IsHidden());

  // It goes while the window is in the tray: the window comes back, and Tray is greyed.
  shell.available = false;
  tray.CheckAvailability();
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_TRUE(tray.IsHidden());
  EXPECT_FALSE(sheet->TrayButton()->isEnabled());
  sheet->ToTray();
  EXPECT_TRUE(sheet->isVisible());

  // It goes while the window is shown, then comes back.
  shell.available = true;
  tray.CheckAvailability();
  EXPECT_TRUE(sheet->TrayButton()->isEnabled());
  shell.available = false;
  tray.CheckAvailability();
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_FALSE(sheet->TrayButton()->isEnabled());
  shell.available = true;
  tray.CheckAvailability();
  QTest::mouseClick(sheet->TrayButton(), Qt::LeftButton);
  EXPECT_FALSE(sheet->isVisible());
  shell.Click(TrayClick::Double);
  EXPECT_TRUE(sheet->isVisible());
}

TEST_F(MainWindowTest, TheRunSurvivesTheTrayAndEndsOnQuit) {
  auto sheet = MakeSheet();
  sheet->Create();
  bool stillRunning = false;
  QTimer::singleShot(0, sheet.get(), [&] { sheet->ToTray(); });
  QTimer::singleShot(30, sheet.get(), [&] {
    stillRunning = !sheet->isVisible();
    sheet->ShowFromTray();
    QTest::mouseClick(sheet->QuitButton(), Qt::LeftButton);
  });
  test::ShowUntilEnded(*sheet);
  EXPECT_TRUE(stillRunning) << "hidden in the tray, and the run went on";
  EXPECT_FALSE(sheet->isVisible());
  ASSERT_TRUE(sheet->Page(0)->IsBuilt());
}

}  // namespace ts::app
