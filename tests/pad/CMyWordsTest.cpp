#include "pad/CMyWords.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/CDrawList.h"
#include "pad/CMetaDlg.h"
#include "platform/Clipboard.h"
#include "core/FileIo.h"
#include "platform/MessageBox.h"
#include "support/TestUtil.h"

namespace ts::pad {

namespace {

class PadPage : public testing::Test {
protected:
  PadPage() : page_(profile_, dir_.path()) {
    previousBox_ = SetMessageBoxResponder([this](const std::string& text, unsigned) {
      boxes_.push_back(text);
      return IDOK;
    });
    previousMeta_ = SetMetaDlgResponder([this](CMetaDlg& dialog) {
      metaShown_.push_back(dialog.MetaEdit()->text().toStdString());
      return QDialog::Accepted;
    });
  }
  ~PadPage() override {
    SetMessageBoxResponder(previousBox_);
    SetMetaDlgResponder(previousMeta_);
  }

  void WriteFile(const std::string& bytes) {
    ASSERT_TRUE(SaveWholeFile(page_.PadFilePath(), bytes));
  }
  std::string ReadFile() {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(page_.PadFilePath(), bytes));
    return bytes;
  }
  void Open() {
    page_.Create(&host_);
    host_.resize(500, 400);
    host_.show();
  }
  void Click(int id) {
    auto* button = qobject_cast<QPushButton*>(page_.GetDlgItem(id));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void Select(std::initializer_list<int> rows) {
    List()->ClearSelected();
    for (int row : rows) List()->SelectItem(row);
  }
  CDrawList* List() { return page_.List(); }
  // Rows as "number:text".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < List()->GetItemCount(); ++r)
      rows.push_back(List()->GetItemText(r, 0) + ":" + List()->GetItemText(r, 1));
    return rows;
  }
  std::vector<int> Selected() { return List()->GetSelectedRows(); }

  MemoryProfileStore profile_;
  test::TempDataDir dir_;
  QWidget host_;
  CMyWords page_;
  std::vector<std::string> boxes_;
  std::vector<std::string> metaShown_;
  MessageBoxResponder previousBox_;
  MetaDlgResponder previousMeta_;
};

using Strings = std::vector<std::string>;

TEST_F(PadPage, ShowsTheControls) {
  Open();
  EXPECT_EQ(page_.Caption(), "kPad");
  const std::pair<int, const char*> buttons[] = {
      {1021, "&Meta"}, {1027, "&Copy"}, {1024, "&Up"}, {1025, "&Dn"},
      {1009, "Delete &Selection"}, {1023, "&Add"}};
  for (const auto& [id, text] : buttons) EXPECT_EQ(page_.GetDlgItemText(id), text) << id;
  ASSERT_NE(qobject_cast<QLineEdit*>(page_.GetDlgItem(1022)), nullptr);
  EXPECT_EQ(page_.GetDlgItem(1002), List());
  ASSERT_EQ(List()->GetColumnCount(), 2);
  EXPECT_EQ(List()->model()->headerData(0, Qt::Horizontal).toString(), "SlNo.");
  EXPECT_EQ(List()->model()->headerData(1, Qt::Horizontal).toString(), "Words");
  EXPECT_EQ(List()->columnWidth(0), 60);
  EXPECT_EQ(List()->columnWidth(1), List()->viewport()->width() - 65);
  EXPECT_EQ(List()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(PadPage, ReadsTheFileWhenFirstShown) {
  WriteFile("a, b\r\n\r\n\r\nc,,d\n");
  Open();
  EXPECT_EQ(Rows(), (Strings{"1:a", "2: b", "3:c", "4:d"}));
}

TEST_F(PadPage, NoFileStartsEmpty) {
  Open();
  EXPECT_EQ(List()->GetItemCount(), 0);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PadPage, AddTakesTheTextAsTypedAndIgnoresCase) {
  WriteFile("Blue\r\n");
  Open();
  auto* edit = qobject_cast<QLineEdit*>(page_.GetDlgItem(1022));
  edit->setText("BLUE");
  Click(1023);
  EXPECT_EQ(Rows(), (Strings{"1:Blue"}));
  edit->setText(" blue sky ");
  Click(1023);
  edit->clear();
  Click(1023);
  Click(1023);
  EXPECT_EQ(Rows(), (Strings{"1:Blue", "2: blue sky ", "3:"}));
  EXPECT_EQ(edit->text(), "");

  // The empty entry is written as an empty line and is gone after the next start.
  page_.OnKillActive();
  EXPECT_EQ(ReadFile(), "Blue\r\n blue sky \r\n\r\n");
  EXPECT_EQ(LoadPadFile(page_.PadFilePath()), (Entries{"Blue", " blue sky "}));
}

TEST_F(PadPage, UpAndDownMoveTheSelectionAndKeepItSelected) {
  WriteFile("a\r\nb\r\nc\r\n");
  Open();
  Select({1, 2});
  Click(1025);  // Dn: the block touches the end and does not keep together
  EXPECT_EQ(Rows(), (Strings{"1:a", "2:c", "3:b"}));
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));

  Select({0, 1});
  Click(1024);  // Up
  EXPECT_EQ(Rows(), (Strings{"1:c", "2:a", "3:b"}));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));

  Select({2});
  Click(1025);  // the last entry stays and stays selected
  EXPECT_EQ(Rows(), (Strings{"1:c", "2:a", "3:b"}));
  EXPECT_EQ(Selected(), (std::vector<int>{2}));

  Select({0});
  Click(1024);
  EXPECT_EQ(Rows(), (Strings{"1:c", "2:a", "3:b"}));
  EXPECT_EQ(Selected(), (std::vector<int>{0}));

  List()->ClearSelected();
  Click(1025);
  EXPECT_EQ(Rows(), (Strings{"1:c", "2:a", "3:b"}));
}

TEST_F(PadPage, CtrlClickSelectsSeveralEntries) {
  WriteFile("a\r\nb\r\nc\r\nd\r\n");
  Open();
  auto clickRow = [this](int row, Qt::KeyboardModifiers mods) {
    const QRect rect = List()->visualRect(List()->model()->index(row, 1));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, mods, rect.center());
  };
  clickRow(1, Qt::NoModifier);
  clickRow(2, Qt::ControlModifier);
  Click(1024);
  EXPECT_EQ(Rows(), (Strings{"1:b", "2:c", "3:a", "4:d"}));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
}

TEST_F(PadPage, DeleteSelectionRemovesTheSelectedEntriesAndRenumbers) {
  WriteFile("one\r\ntwo\r\nthree\r\nfour\r\n");
  Open();
  Select({0, 2});
  Click(1009);
  EXPECT_EQ(Rows(), (Strings{"1:two", "2:four"}));
  EXPECT_EQ(page_.GetEntries(), (Entries{"two", "four"}));
  List()->ClearSelected();
  Click(1009);
  EXPECT_EQ(Rows(), (Strings{"1:two", "2:four"}));
}

TEST_F(PadPage, LongEntriesAreHandledWhole) {
  const std::string longEntry(150, 'x');
  WriteFile("short\r\n" + longEntry + "\r\n");
  Open();
  Select({1});
  Click(1024);
  EXPECT_EQ(page_.GetEntries(), (Entries{longEntry, "short"}));
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
  Click(1027);
  EXPECT_EQ(ClipboardText(), longEntry + "\r\n");
  Click(1009);
  EXPECT_EQ(page_.GetEntries(), (Entries{"short"}));
}

TEST_F(PadPage, MetaShowsTheTagOfAllEntries) {
  WriteFile("a, b\r\n");
  Open();
  Select({0});  // the selection does not matter
  Click(1021);
  Select({});
  page_.AddWord("x&y<z>\"q\"");
  Click(1021);
  EXPECT_EQ(metaShown_,
            (std::vector<std::string>{
                "<META NAME=\"KEYWORDS\" CONTENT=\"a,  b, \">",
                "<META NAME=\"KEYWORDS\" CONTENT=\"a,  b, x&amp;y&lt;z&gt;&quot;q&quot;, \">"}));
}

TEST_F(PadPage, MetaOnAnEmptyPad) {
  Open();
  Click(1021);
  EXPECT_EQ(metaShown_, (std::vector<std::string>{"<META NAME=\"KEYWORDS\" CONTENT=\"\">"}));
}

TEST_F(PadPage, CopyPutsTheSelectedEntriesOnTheClipboard) {
  WriteFile("a\r\nb\r\nc\r\n");
  Open();
  Select({0, 2});
  Click(1027);
  EXPECT_EQ(ClipboardText(), "a\r\nc\r\n");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PadPage, CopyWithNothingSelectedAsksForASelection) {
  WriteFile("a\r\n");
  Open();
  CopyTextToClipboard("before");
  List()->ClearSelected();
  Click(1027);
  EXPECT_EQ(boxes_, (std::vector<std::string>{
                        "Please select the words (entries in the list) you want to copy to "
                        "clipboard."}));
  EXPECT_EQ(ClipboardText(), "before");
}

TEST_F(PadPage, LeavingWritesThePad) {
  WriteFile("old\r\n");
  Open();
  page_.AddWord("new, with comma");
  EXPECT_TRUE(page_.OnKillActive());
  EXPECT_EQ(ReadFile(), "old\r\nnew, with comma\r\n");

  Select({0, 1});
  Click(1009);
  page_.OnKillActive();
  EXPECT_EQ(ReadFile(), "");
}

TEST_F(PadPage, ClosingWritesOnceAndOnlyAfterTheWindowExisted) {
  page_.SaveAtClose();
  std::string bytes;
  EXPECT_FALSE(ReadWholeFile(page_.PadFilePath(), bytes));  // never opened: nothing written

  Open();
  page_.AddWord("kept");
  page_.SaveAtClose();
  EXPECT_EQ(ReadFile(), "kept\r\n");
  WriteFile("changed elsewhere\r\n");
  page_.SaveAtClose();
  EXPECT_EQ(ReadFile(), "changed elsewhere\r\n");
}

TEST_F(PadPage, WordsBeforeTheWindowExistsAreDropped) {
  page_.AddWord("lost");
  Open();
  EXPECT_EQ(List()->GetItemCount(), 0);
}

TEST(MetaDialog, HoldsTheTagAndClosesOnOk) {
  const MetaDlgResponder previous = SetMetaDlgResponder([](CMetaDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Meta Tags");
    EXPECT_EQ(dialog.MetaEdit()->text(), "<META NAME=\"KEYWORDS\" CONTENT=\"\">");
    // An ordinary edit box: the user may trim the tag before copying it.
    EXPECT_FALSE(dialog.MetaEdit()->isReadOnly());
    QTest::keyClick(dialog.MetaEdit(), Qt::Key_End);
    QTest::keyClicks(dialog.MetaEdit(), "x");
    QPushButton* ok = dialog.findChild<QPushButton*>();
    EXPECT_EQ(ok->text(), "OK");
    ok->click();
    return dialog.result();
  });
  CMetaDlg dialog;
  dialog.m_metaText = "<META NAME=\"KEYWORDS\" CONTENT=\"\">";
  EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
  EXPECT_EQ(dialog.m_metaText, "<META NAME=\"KEYWORDS\" CONTENT=\"\">x");
  SetMetaDlgResponder(previous);
}

}  // namespace

}  // namespace ts::pad
