#include "app/CSheet.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "app/ShellFixtures.h"
#include "net/OpenAddress.h"
#include "support/TestUtil.h"

namespace ts {

namespace {

// Every tab in its place when all pages are there.
const std::vector<std::string> kFirstStartOrder = {
    "Help!", "Overture", "Ov.UK", "Lycos", "Teoma", "Link Pop", "Site Pop", "kPad", "Options", "More"};
const std::vector<std::string> kLaterOrder = {
    "Overture", "Ov.UK", "Lycos", "Teoma", "Link Pop", "Site Pop", "kPad", "Options", "Help!", "More"};

std::vector<std::string> TabTexts(const CSheet& sheet) {
  std::vector<std::string> texts;
  for (int i = 0; i < sheet.GetPageCount(); ++i) texts.push_back(sheet.GetTabText(i));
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

class SheetTest : public ::testing::Test {
protected:
  void SetUp() override {
    previousOpen_ = SetOpenAddressResponder([this](const std::string& a, int) {
      opened.push_back(a);
      return kOpenSucceeded;
    });
  }
  void TearDown() override { SetOpenAddressResponder(previousOpen_); }

  std::unique_ptr<CSheet> MakeSheet() {
    return std::make_unique<CSheet>(profile, data.path(), tray);
  }
  // Builds and shows the window, active, as a user sees it.
  void Show(CSheet& sheet) {
    sheet.Create();
    sheet.Dialog()->show();
    sheet.Dialog()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.Dialog()));
  }

  MemoryProfileStore profile;
  test::TempDataDir data;
  test::FakeTrayShell shell;
  CSystemTray tray{shell};
  std::vector<std::string> opened;

private:
  OpenAddressResponder previousOpen_;
};

}  // namespace

TEST_F(SheetTest, FirstAndLaterStartTabOrders) {
  for (int start = 0; start < 2; ++start) {
    auto sheet = MakeSheet();
    sheet->Create();
    const std::vector<std::string> texts = TabTexts(*sheet);
    const auto& order = start == 0 ? kFirstStartOrder : kLaterOrder;
    EXPECT_EQ(texts, Present(order, texts)) << "start " << start;
    EXPECT_EQ(texts.back(), "More");
    for (const char* always : {"Help!", "Options", "More"})
      EXPECT_NE(std::find(texts.begin(), texts.end(), always), texts.end()) << always;
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(sheet->GetActivePage() == &sheet->HelpPage(), start == 0) << "start " << start;
    EXPECT_EQ(settings::Read(profile, settings::kFirstTime), 0);
  }
}

TEST_F(SheetTest, EveryStartResetsTheAlternateAddress) {
  for (int stored : {1, 7, 0}) {
    settings::Write(profile, settings::kGoToBackupURL, stored);
    CSheet sheet(profile, data.path(), tray);
    EXPECT_EQ(profile.GetProfileString("Settings", "GoTo Backup URL", "missing"), "0") << stored;
  }
}

TEST_F(SheetTest, QuitThenTrayAtTheRightOfTheBottomRow) {
  auto sheet = MakeSheet();
  Show(*sheet);
  std::vector<QPushButton*> visible;
  for (QPushButton* b : sheet->Dialog()->findChildren<QPushButton*>())
    if (b->parentWidget() == sheet->Dialog() && b->isVisible()) visible.push_back(b);
  ASSERT_EQ(visible.size(), 2u);
  std::sort(visible.begin(), visible.end(),
            [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
  EXPECT_EQ(visible[0]->text(), "&Quit");
  EXPECT_EQ(visible[1]->text(), "&Tray");
  EXPECT_GE(visible[1]->geometry().right(), sheet->Tabs()->geometry().right() - 2);
  EXPECT_EQ(sheet->Dialog()->windowTitle(), "Termscout");
  EXPECT_FALSE(sheet->Dialog()->windowIcon().isNull());
}

TEST_F(SheetTest, EnterPostsGoOnlyToPagesWithAGoButtonAndNeverCloses) {
  auto sheet = MakeSheet();
  test::StandInPage fetching("Fetching", true);
  test::StandInPage plain("Plain", false);
  sheet->AddPage(&fetching);
  sheet->AddPage(&plain);
  Show(*sheet);
  const std::vector<CPropertyPage*> pages = {&fetching, &plain, &sheet->OptionsPage(),
                                             &sheet->HelpPage(), &sheet->AboutPage()};
  for (CPropertyPage* page : pages) {
    ASSERT_TRUE(sheet->SetActivePage(page)) << page->Caption();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << page->Caption();
    QTest::keyClick(focus, Qt::Key_Return);
    test::Pump();
    EXPECT_TRUE(sheet->Dialog()->isVisible()) << page->Caption();
  }
  EXPECT_EQ(fetching.commands, std::vector<int>{IDC_GO});
  EXPECT_TRUE(plain.commands.empty());
  EXPECT_TRUE(opened.empty()) << "Enter on the About tab opened " << opened.front();
}

TEST_F(SheetTest, ShowingATabFocusesItsFirstInputAndCtrlKeysSwitchTabs) {
  auto sheet = MakeSheet();
  Show(*sheet);
  ASSERT_TRUE(sheet->SetActivePage(&sheet->OptionsPage()));
  EXPECT_EQ(QApplication::focusWidget(), sheet->OptionsPage().GetDlgItem(CSrchCfg::IDC_HISTORY_SIZE));

  const int count = sheet->GetPageCount();
  struct Case { Qt::Key key; Qt::KeyboardModifiers mods; int step; };
  for (Case c : {Case{Qt::Key_Tab, Qt::ControlModifier, 1},
                 Case{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
                 Case{Qt::Key_PageDown, Qt::ControlModifier, 1},
                 Case{Qt::Key_PageUp, Qt::ControlModifier, -1}}) {
    for (int n = 0; n < count; ++n) {  // wraps round both ways
      const int before = sheet->GetActiveIndex();
      QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
      EXPECT_EQ(sheet->GetActiveIndex(), ((before + c.step) % count + count) % count)
          << "key " << c.key << " from " << before;
    }
  }
}

TEST_F(SheetTest, LookupSelectedGoesToTheActivePageOnly) {
  auto sheet = MakeSheet();
  test::StandInPage keywords("Overture", true);
  test::StandInPage other("Other", true);
  sheet->AddPage(&keywords);
  sheet->AddPage(&other);
  sheet->Create();
  sheet->SetActivePage(&keywords);
  SendMessage(sheet->GetSafeHwnd(), WM_LOOKUP_SELECTED);
  EXPECT_EQ(keywords.lookups, 1);
  EXPECT_EQ(other.lookups, 0);
  sheet->SetActivePage(&sheet->HelpPage());
  SendMessage(sheet->GetSafeHwnd(), WM_LOOKUP_SELECTED);
  EXPECT_EQ(keywords.lookups, 1);
}

TEST_F(SheetTest, TrayAndShowHandTheWindowToTheTrayAndBack) {
  auto sheet = MakeSheet();
  Show(*sheet);
  // Installed, then concealed at once: the icon is there only while the window is hidden.
  EXPECT_EQ(shell.adds, 1);
  EXPECT_EQ(shell.deletes, 1);
  EXPECT_EQ(shell.last.tip, "Termscout");
  EXPECT_EQ(shell.last.id, 129u);
  EXPECT_EQ(shell.last.callbackMessage, WM_TRAY_NOTIFY);

  QTest::mouseClick(sheet->TrayButton(), Qt::LeftButton);
  EXPECT_FALSE(sheet->Dialog()->isVisible());
  EXPECT_EQ(shell.adds, 2);
  sheet->OnCommand(ID_TO_TRAY);  // already in the tray: no second request
  EXPECT_EQ(shell.adds, 2);

  // A double click on the icon is the default item, "&Show...".
  SendMessage(tray.GetSafeHwnd(), WM_TRAY_NOTIFY, 129, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(sheet->Dialog()->isVisible());
  EXPECT_EQ(shell.deletes, 2);
  sheet->OnCommand(ID_SHOW);
  EXPECT_EQ(shell.deletes, 2);

  // The menu's "Minimize to &tray", then its "&Show..." again.
  int defaultId = 0;
  std::vector<int> ids;
  auto previous = SetMenuResponder([&](const MenuRequest& request) {
    defaultId = request.defaultId;
    ids = MenuIds(request.menu);
    return ID_TO_TRAY;
  });
  SendMessage(tray.GetSafeHwnd(), WM_TRAY_NOTIFY, 129, WM_RBUTTONUP);
  EXPECT_EQ(defaultId, ID_SHOW);
  EXPECT_EQ(ids, (std::vector<int>{ID_SHOW, ID_TO_TRAY, ID_HELP_FILE, ID_EXIT}));
  EXPECT_FALSE(sheet->Dialog()->isVisible());
  EXPECT_EQ(shell.adds, 3);
  SetMenuResponder([](const MenuRequest&) { return ID_SHOW; });
  SendMessage(tray.GetSafeHwnd(), WM_TRAY_NOTIFY, 129, WM_RBUTTONUP);
  EXPECT_TRUE(sheet->Dialog()->isVisible());
  EXPECT_EQ(shell.deletes, 3);
  SetMenuResponder(previous);

  // The tray's "&Help" brings the window back on the Help tab.
  sheet->OnCommand(ID_TO_TRAY);
  sheet->OnCommand(ID_HELP_FILE);
  EXPECT_TRUE(sheet->Dialog()->isVisible());
  EXPECT_EQ(sheet->GetActivePage(), &sheet->HelpPage());
  EXPECT_TRUE(tray.IsHidden());
}

TEST_F(SheetTest, StartMinimizedHidesAtOnceWhenThereIsATray) {
  settings::Write(profile, settings::kMinimize, 1);
  auto sheet = MakeSheet();
  EXPECT_TRUE(sheet->StartsMinimized());
  Show(*sheet);
  ASSERT_TRUE(test::WaitUntil([&] { return !sheet->Dialog()->isVisible(); }));
  EXPECT_FALSE(tray.IsHidden());
  EXPECT_EQ(shell.adds, 2);
}

TEST_F(SheetTest, WithoutATrayTheWindowStaysAndMinimizeIsIgnored) {
  shell.available = false;
  settings::Write(profile, settings::kMinimize, 1);
  auto sheet = MakeSheet();
  Show(*sheet);
  test::Pump(50);
  EXPECT_TRUE(sheet->Dialog()->isVisible());
  EXPECT_FALSE(tray.IsInstalled());
  EXPECT_FALSE(sheet->TrayButton()->isEnabled());
  sheet->OnCommand(ID_TO_TRAY);
  EXPECT_TRUE(sheet->Dialog()->isVisible()) << "hidden with no way back";
  EXPECT_EQ(shell.adds + shell.deletes, 0);
}

TEST_F(SheetTest, ModalRunSurvivesTheTrayAndEndsOnQuit) {
  auto sheet = MakeSheet();
  sheet->Create();
  bool stillRunning = false;
  const HWnd window = sheet->GetSafeHwnd();
  PostCommand(window, ID_TO_TRAY);
  QTimer::singleShot(30, [&] {
    stillRunning = true;
    PostCommand(window, ID_SHOW);
    PostCommand(window, ID_EXIT);
  });
  EXPECT_EQ(sheet->DoModal(), IDCANCEL);
  EXPECT_TRUE(stillRunning);
  ASSERT_TRUE(sheet->GetPage(0)->IsCreated());
  EXPECT_FALSE(sheet->GetPage(0)->HasWindow()) << "pages are told the window is gone";
}

}  // namespace ts
