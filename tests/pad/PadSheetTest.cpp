// The pad inside the main window: phrases sent from other tabs, and the pad file at the end.
#include <QTimer>
#include <gtest/gtest.h>

#include "app/CSheet.h"
#include "app/ShellFixtures.h"
#include "controls/CBigList.h"
#include "controls/CDrawList.h"
#include "keywords/CKeywordPage.h"
#include "keywords/Engines.h"
#include "pad/CMyWords.h"
#include "core/FileIo.h"
#include "support/TestUtil.h"

namespace ts::pad {

namespace {

class PadInSheet : public testing::Test {
protected:
  std::unique_ptr<CSheet> MakeSheet() { return std::make_unique<CSheet>(profile_, data_.path(), tray_); }
  static void SendToPad(CSheet& sheet, const std::string& phrase) {
    SendMessage(sheet.GetSafeHwnd(), WM_ADD_TO_PAD, 0, reinterpret_cast<LPARAM>(phrase.c_str()));
  }
  std::string PadFile() const { return data_.file(kPadFileName); }
  std::string ReadPadFile() const {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(PadFile(), bytes));
    return bytes;
  }
  // An active tab other than the pad.
  static int OtherTab(CSheet& sheet) {
    for (int i = 0; i < sheet.GetPageCount(); ++i)
      if (sheet.GetPage(i) != &sheet.PadPage()) return i;
    return -1;
  }

  MemoryProfileStore profile_;
  test::TempDataDir data_;
  test::FakeTrayShell shell_;
  CSystemTray tray_{shell_};
};

}  // namespace

TEST_F(PadInSheet, PhraseSentBeforeThePadWasOpenedLandsThereAndTheTabStaysActive) {
  ASSERT_TRUE(SaveWholeFile(PadFile(), "from file\r\n"));
  auto sheet = MakeSheet();
  sheet->Create();
  const int other = OtherTab(*sheet);
  ASSERT_TRUE(sheet->SetActivePage(other));
  ASSERT_FALSE(sheet->PadPage().IsCreated());

  SendToPad(*sheet, "blue widgets");
  EXPECT_EQ(sheet->GetActiveIndex(), other);
  EXPECT_EQ(sheet->GetActivePage(), sheet->GetPage(other));
  EXPECT_EQ(sheet->PadPage().GetEntries(), (Entries{"from file", "blue widgets"}));

  SendToPad(*sheet, "BLUE Widgets");  // already there, ignoring case
  SendToPad(*sheet, "red widgets");
  EXPECT_EQ(sheet->GetActiveIndex(), other);
  EXPECT_EQ(sheet->PadPage().GetEntries(), (Entries{"from file", "blue widgets", "red widgets"}));
  EXPECT_EQ(sheet->PadPage().List()->GetItemCount(), 3);
}

TEST_F(PadInSheet, KeywordTabCommandsFillThePadAndTheKeywordTabStaysActive) {
  auto sheet = MakeSheet();
  sheet->Create();
  CKeywordPage* keywordTab = nullptr;
  for (int i = 0; i < sheet->GetPageCount() && !keywordTab; ++i)
    keywordTab = dynamic_cast<CKeywordPage*>(sheet->GetPage(i));
  ASSERT_NE(keywordTab, nullptr);
  ASSERT_TRUE(sheet->SetActivePage(keywordTab));
  keywordTab->List()->Fill({"blue widgets", "Red Widgets", "green widgets"}, {"12", "3", "-"});
  keywordTab->List()->NoteHighlighted(1);

  PostCommand(sheet->GetSafeHwnd(), keywords::ID_COPY_TO_PAD);  // as the list's menu delivers it
  ASSERT_TRUE(test::WaitUntil([&] { return !sheet->PadPage().GetEntries().empty(); }));
  EXPECT_EQ(sheet->GetActivePage(), keywordTab);
  EXPECT_EQ(sheet->PadPage().GetEntries(), Entries{"Red Widgets"});

  keywordTab->List()->Fill({"RED widgets", "blue widgets"}, {"1", "2"});
  PostCommand(sheet->GetSafeHwnd(), keywords::ID_COPY_ALL_TO_PAD);
  ASSERT_TRUE(test::WaitUntil([&] { return sheet->PadPage().GetEntries().size() == 2; }));
  EXPECT_EQ(sheet->GetActivePage(), keywordTab);
  EXPECT_EQ(sheet->PadPage().GetEntries(), (Entries{"Red Widgets", "blue widgets"}));
}

TEST_F(PadInSheet, ClosingKeepsPhrasesAddedFromAnotherTab) {
  {
    auto sheet = MakeSheet();
    sheet->Create();
    ASSERT_TRUE(sheet->SetActivePage(OtherTab(*sheet)));
    QTimer::singleShot(0, [&] {
      SendToPad(*sheet, "kept phrase");
      PostCommand(sheet->GetSafeHwnd(), ID_EXIT);
    });
    sheet->DoModal();
  }
  EXPECT_EQ(ReadPadFile(), "kept phrase\r\n");

  auto again = MakeSheet();
  again->Create();
  ASSERT_TRUE(again->SetActivePage(&again->PadPage()));
  EXPECT_EQ(again->PadPage().GetEntries(), (Entries{"kept phrase"}));
}

TEST_F(PadInSheet, ClosingWithoutThePadLeavesItsFileAlone) {
  ASSERT_TRUE(SaveWholeFile(PadFile(), "untouched\r\n"));
  {
    auto sheet = MakeSheet();
    sheet->Create();
    ASSERT_TRUE(sheet->SetActivePage(OtherTab(*sheet)));
  }
  EXPECT_EQ(ReadPadFile(), "untouched\r\n");
}

TEST_F(PadInSheet, PhraseIsDroppedWhenTheWindowDoesNotExist) {
  auto sheet = MakeSheet();  // never created
  sheet->WindowProc(WM_ADD_TO_PAD, 0, reinterpret_cast<LPARAM>("lost"));
  EXPECT_FALSE(sheet->PadPage().IsCreated());
  EXPECT_TRUE(sheet->PadPage().GetEntries().empty());
}

}  // namespace ts::pad
