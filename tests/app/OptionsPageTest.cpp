#include "app/OptionsPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/HelpPage.h"
#include "app/MainWindow.h"
#include "app/ShellFixtures.h"
#include "app/TrayIcon.h"
#include "controls/MessageBox.h"
#include "controls/UpDownButtons.h"
#include "core/AppInfo.h"
#include "core/Settings.h"
#include "net/OpenAddress.h"
#include "support/TestUtil.h"

namespace ts::app {

namespace settings = core::settings;

namespace {

class OptionsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousBox = controls::SetMessageBoxHook([this](const controls::MessageRequest& request) {
      boxes.push_back(request.text);
      return controls::Answer::Ok;
    });
    m_previousOpen = net::SetOpenAddressResponder([this](const std::string& a) {
      opened.push_back(a);
      return net::OpenResult::NoHandler;
    });
    settings::Write(profile, settings::kFirstTime, 0);
    sheet = std::make_unique<MainWindow>(profile, data.path(), tray);
    sheet->Create();
    ASSERT_TRUE(sheet->SetActivePage(&Page()));
  }
  void TearDown() override {
    sheet.reset();
    controls::SetMessageBoxHook(m_previousBox);
    net::SetOpenAddressResponder(m_previousOpen);
  }
  OptionsPage& Page() { return sheet->Options(); }
  QLineEdit* Edit() { return Page().HistorySizeEdit(); }
  bool LeaveTab() { return sheet->SetActivePage(&sheet->Help()); }

  core::MemoryProfileStore profile;
  test::TempDataDir data;
  test::FakeTrayShell shell;
  TrayIcon tray{shell};
  std::unique_ptr<MainWindow> sheet;
  std::vector<std::string> boxes;
  std::vector<std::string> opened;

 private:
  controls::MessageBoxHook m_previousBox;
  net::OpenAddressResponder m_previousOpen;
};

}  // namespace

TEST_F(OptionsPageTest, ShowsTheStoredValuesAndHidesWhatIsNotUsed) {
  sheet.reset();
  settings::Write(profile, settings::kHistorySize, 5000);
  settings::Write(profile, settings::kSharedDDL, 1);
  settings::Write(profile, settings::kClearLinkPopDDL, 0);
  sheet = std::make_unique<MainWindow>(profile, data.path(), tray);
  sheet->Create();
  ASSERT_TRUE(sheet->SetActivePage(&Page()));
  EXPECT_EQ(Edit()->text(), "5000");
  EXPECT_TRUE(Page().SharedDropDownBox()->isChecked());
  EXPECT_FALSE(Page().ClearLinkDropDownBox()->isChecked());
  EXPECT_FALSE(Page().ClearCacheBox()->isChecked());
  EXPECT_TRUE(Page().WipeButton()->isHidden());
  EXPECT_EQ(Page().LocalGroup()->title(), "");
}

TEST_F(OptionsPageTest, SpinArrowsStopAtOneAndAtAThousand) {
  controls::UpDownButtons* spin = Page().Spin();
  EXPECT_EQ(spin->GetLower(), 1);
  EXPECT_EQ(spin->GetUpper(), 1000);
  auto* up = spin->findChild<QToolButton*>("up");
  auto* down = spin->findChild<QToolButton*>("down");
  struct Case {
    const char* typed;
    QToolButton* arrow;
    const char* shown;
  };
  for (Case c : {Case{"999", up, "1000"}, Case{"1000", up, "1000"}, Case{"2", down, "1"},
                 Case{"1", down, "1"}, Case{"5000", up, "1000"}, Case{"20", down, "19"}}) {
    Edit()->setText(c.typed);
    QTest::mouseClick(c.arrow, Qt::LeftButton);
    EXPECT_EQ(Edit()->text(), c.shown) << c.typed;
  }
  Edit()->setText("7");
  QTest::keyClick(Edit(), Qt::Key_Up);
  EXPECT_EQ(Edit()->text(), "8");
  QTest::keyClick(Edit(), Qt::Key_Down);
  QTest::keyClick(Edit(), Qt::Key_Down);
  EXPECT_EQ(Edit()->text(), "6");
}

TEST_F(OptionsPageTest, LeavingStoresEveryValueAndAHistorySizeAsTyped) {
  Edit()->setText("5000");
  Page().SharedDropDownBox()->setChecked(true);
  Page().ClearLinkDropDownBox()->setChecked(false);
  ASSERT_TRUE(LeaveTab());
  EXPECT_EQ(settings::Read(profile, settings::kHistorySize), 5000);
  EXPECT_EQ(settings::Read(profile, settings::kSharedDDL), 1);
  EXPECT_EQ(settings::Read(profile, settings::kClearLinkPopDDL), 0);
  EXPECT_EQ(settings::Read(profile, settings::kGoToBackupURL), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(OptionsPageTest, NotAnIntegerKeepsYouOnTheTab) {
  for (const char* bad : {"abc", "", "12x", "99999999999"}) {
    boxes.clear();
    Edit()->setText(bad);
    Page().SharedDropDownBox()->setChecked(true);
    EXPECT_FALSE(LeaveTab()) << bad;
    EXPECT_EQ(sheet->ActivePage(), &Page()) << bad;
    EXPECT_EQ(boxes, std::vector<std::string>{"Please enter an integer."}) << bad;
    // What was valid is stored; the history size is the last valid one.
    EXPECT_EQ(settings::Read(profile, settings::kHistorySize), 20) << bad;
    EXPECT_EQ(settings::Read(profile, settings::kSharedDDL), 1) << bad;
  }
  Edit()->setText("30");
  EXPECT_TRUE(LeaveTab());
  EXPECT_EQ(settings::Read(profile, settings::kHistorySize), 30);
}

TEST_F(OptionsPageTest, ClearCacheClickIsStoredAtOnce) {
  QTest::mouseClick(Page().ClearCacheBox(), Qt::LeftButton);
  EXPECT_EQ(profile.GetProfileString("Settings", "Clear Cache at Start", ""), "1");
  QTest::mouseClick(Page().ClearCacheBox(), Qt::LeftButton);
  EXPECT_EQ(profile.GetProfileString("Settings", "Clear Cache at Start", ""), "0");
  EXPECT_FALSE(profile.Has("Settings", "History Size")) << "only that one is written";
}

TEST_F(OptionsPageTest, AlternateAddressIsReadOnEachActivationAndWrittenBack) {
  ASSERT_TRUE(LeaveTab());
  settings::Write(profile, settings::kGoToBackupURL, 1);
  ASSERT_TRUE(sheet->SetActivePage(&Page()));
  ASSERT_TRUE(LeaveTab());
  EXPECT_EQ(settings::Read(profile, settings::kGoToBackupURL), 1);
}

TEST_F(OptionsPageTest, ProButtonOpensTheMakersPageAndIgnoresTheOutcome) {
  QTest::mouseClick(Page().ProButton(), Qt::LeftButton);
  EXPECT_EQ(opened, std::vector<std::string>{core::MakerPageAddress("more")});
  EXPECT_TRUE(boxes.empty());
}

}  // namespace ts::app
