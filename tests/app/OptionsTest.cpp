#include "app/CSrchCfg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/CSheet.h"
#include "core/Settings.h"
#include "app/ShellFixtures.h"
#include "net/OpenAddress.h"
#include "core/AppInfo.h"
#include "platform/MessageBox.h"
#include "platform/UpDown.h"
#include "support/TestUtil.h"

namespace ts {

namespace {

class OptionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    previousBox_ = SetMessageBoxResponder([this](const std::string& text, unsigned) {
      boxes.push_back(text);
      return IDOK;
    });
    previousOpen_ = SetOpenAddressResponder([this](const std::string& a, int show) {
      opened.push_back(a);
      EXPECT_EQ(show, SW_SHOW);
      return SE_ERR_NOASSOC;
    });
    settings::Write(profile, settings::kFirstTime, 0);
    sheet = std::make_unique<CSheet>(profile, data.path(), tray);
    sheet->Create();
    ASSERT_TRUE(sheet->SetActivePage(&Page()));
  }
  void TearDown() override {
    sheet.reset();
    SetMessageBoxResponder(previousBox_);
    SetOpenAddressResponder(previousOpen_);
  }
  CSrchCfg& Page() { return sheet->OptionsPage(); }
  QLineEdit* Edit() { return qobject_cast<QLineEdit*>(Page().GetDlgItem(CSrchCfg::IDC_HISTORY_SIZE)); }
  QCheckBox* Check(int id) { return qobject_cast<QCheckBox*>(Page().GetDlgItem(id)); }
  bool LeaveTab() { return sheet->SetActivePage(&sheet->HelpPage()); }

  MemoryProfileStore profile;
  test::TempDataDir data;
  test::FakeTrayShell shell;
  CSystemTray tray{shell};
  std::unique_ptr<CSheet> sheet;
  std::vector<std::string> boxes;
  std::vector<std::string> opened;

private:
  MessageBoxResponder previousBox_;
  OpenAddressResponder previousOpen_;
};

}  // namespace

TEST_F(OptionsTest, ShowsTheStoredValuesAndHidesWhatIsNotUsed) {
  sheet.reset();
  settings::Write(profile, settings::kHistorySize, 5000);
  settings::Write(profile, settings::kSharedDDL, 1);
  settings::Write(profile, settings::kClearLinkPopDDL, 0);
  sheet = std::make_unique<CSheet>(profile, data.path(), tray);
  sheet->Create();
  ASSERT_TRUE(sheet->SetActivePage(&Page()));
  EXPECT_EQ(Edit()->text(), "5000");
  EXPECT_TRUE(Check(CSrchCfg::IDC_SHARED_DDL)->isChecked());
  EXPECT_FALSE(Check(CSrchCfg::IDC_CLEAR_LINK_DDL)->isChecked());
  EXPECT_FALSE(Check(CSrchCfg::IDC_CLEAR_CACHE)->isChecked());
  EXPECT_TRUE(Page().GetDlgItem(CSrchCfg::IDC_WIPE_DATABASE)->isHidden());
  EXPECT_TRUE(Page().GetDlgItem(CSrchCfg::IDC_BACKUP_URL)->isHidden());
  EXPECT_EQ(Page().GetDlgItemText(CSrchCfg::IDC_LOCAL_GROUP), "");
}

TEST_F(OptionsTest, SpinArrowsStopAtOneAndAtAThousand) {
  CSpinButtonCtrl* spin = Page().Spin();
  EXPECT_EQ(spin->GetLower(), 1);
  EXPECT_EQ(spin->GetUpper(), 1000);
  auto* up = spin->findChild<QToolButton*>("up");
  auto* down = spin->findChild<QToolButton*>("down");
  struct Case { const char* typed; QToolButton* arrow; const char* shown; };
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

TEST_F(OptionsTest, LeavingStoresEveryValueAndAHistorySizeAsTyped) {
  Edit()->setText("5000");
  Check(CSrchCfg::IDC_SHARED_DDL)->setChecked(true);
  Check(CSrchCfg::IDC_CLEAR_LINK_DDL)->setChecked(false);
  ASSERT_TRUE(LeaveTab());
  EXPECT_EQ(settings::Read(profile, settings::kHistorySize), 5000);
  EXPECT_EQ(settings::Read(profile, settings::kSharedDDL), 1);
  EXPECT_EQ(settings::Read(profile, settings::kClearLinkPopDDL), 0);
  EXPECT_EQ(settings::Read(profile, settings::kGoToBackupURL), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(OptionsTest, NotAnIntegerKeepsYouOnTheTab) {
  for (const char* bad : {"abc", "", "12x", "99999999999"}) {
    boxes.clear();
    Edit()->setText(bad);
    Check(CSrchCfg::IDC_SHARED_DDL)->setChecked(true);
    EXPECT_FALSE(LeaveTab()) << bad;
    EXPECT_EQ(sheet->GetActivePage(), &Page()) << bad;
    EXPECT_EQ(boxes, std::vector<std::string>{"Please enter an integer."}) << bad;
    // What was valid is stored; the history size is the last valid one.
    EXPECT_EQ(settings::Read(profile, settings::kHistorySize), 20) << bad;
    EXPECT_EQ(settings::Read(profile, settings::kSharedDDL), 1) << bad;
  }
  Edit()->setText("30");
  EXPECT_TRUE(LeaveTab());
  EXPECT_EQ(settings::Read(profile, settings::kHistorySize), 30);
}

TEST_F(OptionsTest, ClearCacheClickIsStoredAtOnce) {
  QTest::mouseClick(Check(CSrchCfg::IDC_CLEAR_CACHE), Qt::LeftButton);
  EXPECT_EQ(profile.GetProfileString("Settings", "Clear Cache at Start", ""), "1");
  QTest::mouseClick(Check(CSrchCfg::IDC_CLEAR_CACHE), Qt::LeftButton);
  EXPECT_EQ(profile.GetProfileString("Settings", "Clear Cache at Start", ""), "0");
  EXPECT_FALSE(profile.Has("Settings", "History Size")) << "only that one is written";
}

TEST_F(OptionsTest, AlternateAddressIsReadOnEachActivationAndWrittenBack) {
  ASSERT_TRUE(LeaveTab());
  settings::Write(profile, settings::kGoToBackupURL, 1);
  ASSERT_TRUE(sheet->SetActivePage(&Page()));
  EXPECT_TRUE(Check(CSrchCfg::IDC_BACKUP_URL)->isChecked());
  ASSERT_TRUE(LeaveTab());
  EXPECT_EQ(settings::Read(profile, settings::kGoToBackupURL), 1);
}

TEST_F(OptionsTest, ProButtonOpensTheMakersPageAndIgnoresTheOutcome) {
  QTest::mouseClick(qobject_cast<QAbstractButton*>(Page().GetDlgItem(CSrchCfg::IDC_PRO)),
                    Qt::LeftButton);
  EXPECT_EQ(opened, std::vector<std::string>{MakerPageAddress("more")});
  EXPECT_TRUE(boxes.empty());
}

}  // namespace ts
