// The pad inside the main window: phrases sent from other tabs, and the pad file at the end.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "app/MainWindow.h"
#include "app/ShellFixtures.h"
#include "controls/PopupMenu.h"
#include "controls/ReportList.h"
#include "controls/ResultList.h"
#include "core/FileIo.h"
#include "keywords/KeywordPage.h"
#include "pad/PadPage.h"
#include "suggest/SuggestPage.h"
#include "support/TestUtil.h"

namespace ts::pad {

namespace {

class PadInMainWindow : public testing::Test {
 protected:
  std::unique_ptr<app::MainWindow> MakeSheet() {
    return std::make_unique<app::MainWindow>(m_profile, m_data.path(), m_tray);
  }
  static void SendToPad(app::MainWindow& sheet, const std::string& phrase) {
    sheet.AddToPad({phrase});
  }
  // Chooses the item of the keyword tab's list menu.
  static void ListCommand(keywords::KeywordPage& tab, const std::string& text) {
    controls::SetMenuHook(
        [text](const controls::Menu& menu, QPoint) { return controls::FindMenuItem(menu, text); });
    controls::ShowPopupMenu(tab.OptionsMenu(false), QPoint());
    controls::SetMenuHook(nullptr);
  }
  std::string PadFile() const { return m_data.file(kPadFileName); }
  std::string ReadPadFile() const {
    std::string bytes;
    EXPECT_TRUE(core::ReadWholeFile(PadFile(), bytes));
    return bytes;
  }
  // An active tab other than the pad.
  static int OtherTab(app::MainWindow& sheet) {
    for (int i = 0; i < sheet.PageCount(); ++i)
      if (sheet.Page(i) != &sheet.Pad()) return i;
    return -1;
  }

  core::MemoryProfileStore m_profile;
  test::TempDataDir m_data;
  test::FakeTrayShell m_shell;
  app::TrayIcon m_tray{m_shell};
};

}  // namespace

TEST_F(PadInMainWindow, PhraseSentBeforeThePadWasOpenedLandsThereAndTheTabStaysActive) {
  ASSERT_TRUE(core::SaveWholeFile(PadFile(), "from file\r\n"));
  auto sheet = MakeSheet();
  sheet->Create();
  const int other = OtherTab(*sheet);
  ASSERT_TRUE(sheet->SetActivePage(other));
  ASSERT_FALSE(sheet->Pad().IsBuilt());

  SendToPad(*sheet, "blue widgets");
  EXPECT_EQ(sheet->ActiveIndex(), other);
  EXPECT_EQ(sheet->ActivePage(), sheet->Page(other));
  EXPECT_EQ(sheet->Pad().GetEntries(), (Entries{"from file", "blue widgets"}));

  SendToPad(*sheet, "BLUE Widgets");  // already there, ignoring case
  SendToPad(*sheet, "red widgets");
  EXPECT_EQ(sheet->ActiveIndex(), other);
  EXPECT_EQ(sheet->Pad().GetEntries(), (Entries{"from file", "blue widgets", "red widgets"}));
  EXPECT_EQ(test::RowCount(*sheet->Pad().List()), 3);
}

TEST_F(PadInMainWindow, EnterInManualEntryAddsEachTypedWord) {
  auto sheet = MakeSheet();
  sheet->Create();
  sheet->show();
  sheet->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
  ASSERT_TRUE(sheet->SetActivePage(&sheet->Pad()));
  QLineEdit* edit = sheet->Pad().ManualEdit();
  edit->setFocus();
  for (const char* word : {"one", "two", "three"}) {
    QTest::keyClicks(edit, word);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  EXPECT_EQ(sheet->Pad().GetEntries(), (Entries{"one", "two", "three"}));
  EXPECT_EQ(edit->text(), "");
  EXPECT_TRUE(sheet->isVisible()) << "Enter never closes the window";
}

TEST_F(PadInMainWindow, SuggestTabSendsItsPhrasesToThePad) {
  auto sheet = MakeSheet();
  sheet->Create();
  auto* suggest = sheet->findChild<suggest::SuggestPage*>();
  ASSERT_NE(suggest, nullptr);
  emit suggest->addToPad({"coffee grinder burr"});
  EXPECT_EQ(sheet->Pad().GetEntries(), (Entries{"coffee grinder burr"}));
}

TEST_F(PadInMainWindow, KeywordTabCommandsFillThePadAndTheKeywordTabStaysActive) {
  auto sheet = MakeSheet();
  sheet->Create();
  keywords::KeywordPage* keywordTab = sheet->KeywordPages().front();
  ASSERT_TRUE(sheet->SetActivePage(keywordTab));
  keywordTab->List()->Fill({"blue widgets", "Red Widgets", "green widgets"}, {"12", "3", "-"});
  keywordTab->List()->selectRow(1);
  keywordTab->List()->viewport()->grab();  // drawn highlighted: the current row
  ASSERT_EQ(keywordTab->List()->CurrentRow(), 1);

  ListCommand(*keywordTab, "Copy to &kPad");
  ASSERT_TRUE(test::WaitUntil([&] { return !sheet->Pad().GetEntries().empty(); }));
  EXPECT_EQ(sheet->ActivePage(), keywordTab);
  EXPECT_EQ(sheet->Pad().GetEntries(), Entries{"Red Widgets"});

  keywordTab->List()->Fill({"RED widgets", "blue widgets"}, {"1", "2"});
  ListCommand(*keywordTab, "Copy All to kPad");
  ASSERT_TRUE(test::WaitUntil([&] { return sheet->Pad().GetEntries().size() == 2; }));
  EXPECT_EQ(sheet->ActivePage(), keywordTab);
  EXPECT_EQ(sheet->Pad().GetEntries(), (Entries{"Red Widgets", "blue widgets"}));
}

TEST_F(PadInMainWindow, ClosingKeepsPhrasesAddedFromAnotherTab) {
  {
    auto sheet = MakeSheet();
    sheet->Create();
    ASSERT_TRUE(sheet->SetActivePage(OtherTab(*sheet)));
    QTimer::singleShot(0, [&] {
      SendToPad(*sheet, "kept phrase");
      sheet->Quit();
    });
    test::ShowUntilEnded(*sheet);
  }
  EXPECT_EQ(ReadPadFile(), "kept phrase\r\n");

  auto again = MakeSheet();
  again->Create();
  ASSERT_TRUE(again->SetActivePage(&again->Pad()));
  EXPECT_EQ(again->Pad().GetEntries(), (Entries{"kept phrase"}));
}

TEST_F(PadInMainWindow, ClosingWithoutThePadLeavesItsFileAlone) {
  ASSERT_TRUE(core::SaveWholeFile(PadFile(), "untouched\r\n"));
  {
    auto sheet = MakeSheet();
    sheet->Create();
    ASSERT_TRUE(sheet->SetActivePage(OtherTab(*sheet)));
  }
  EXPECT_EQ(ReadPadFile(), "untouched\r\n");
}

TEST_F(PadInMainWindow, PhraseIsDroppedWhenTheWindowDoesNotExist) {
  auto sheet = MakeSheet();  // never created
  SendToPad(*sheet, "lost");
  EXPECT_FALSE(sheet->Pad().IsBuilt());
  EXPECT_TRUE(sheet->Pad().GetEntries().empty());
}

}  // namespace ts::pad
