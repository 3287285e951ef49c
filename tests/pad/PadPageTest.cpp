#include "pad/PadPage.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QWidget>

#include "controls/Clipboard.h"
#include "controls/MessageBox.h"
#include "controls/ReportList.h"
#include "core/FileIo.h"
#include "pad/MetaTagDialog.h"
#include "support/TestUtil.h"

namespace ts::pad {

namespace {

using controls::ClipboardText;
using controls::CopyTextToClipboard;

class PadPageTest : public testing::Test {
 protected:
  PadPageTest() : m_page(m_profile, m_dir.path()) {
    m_previousBox = controls::SetMessageBoxHook([this](const controls::MessageRequest& request) {
      m_boxes.push_back(request.text);
      return controls::Answer::Ok;
    });
    m_previousMeta = SetMetaTagDialogHook([this](MetaTagDialog& dialog) {
      m_metaShown.push_back(dialog.MetaEdit()->Tag().toStdString());
      return QDialog::Accepted;
    });
  }
  ~PadPageTest() override {
    controls::SetMessageBoxHook(m_previousBox);
    SetMetaTagDialogHook(m_previousMeta);
  }

  void WriteFile(const std::string& bytes) {
    ASSERT_TRUE(core::SaveWholeFile(m_page.PadFilePath(), bytes));
  }
  std::string ReadFile() {
    std::string bytes;
    EXPECT_TRUE(core::ReadWholeFile(m_page.PadFilePath(), bytes));
    return bytes;
  }
  void Open() {
    m_page.setParent(&m_host);
    m_page.EnsureBuilt();
    m_host.resize(500, 400);
    m_host.show();
  }
  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  void Select(std::initializer_list<int> rows) {
    List()->clearSelection();
    for (int row : rows) List()->AddToSelection(row);
  }
  controls::ReportList* List() { return m_page.List(); }
  // Rows as "number:text".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < test::RowCount(*List()); ++r)
      rows.push_back(test::CellText(*List(), r, 0) + ":" + test::CellText(*List(), r, 1));
    return rows;
  }
  std::vector<int> Selected() { return List()->SelectedRows(); }

  core::MemoryProfileStore m_profile;
  test::TempDataDir m_dir;
  QWidget m_host;
  PadPage m_page;
  std::vector<std::string> m_boxes;
  std::vector<std::string> m_metaShown;
  controls::MessageBoxHook m_previousBox;
  MetaTagDialogHook m_previousMeta;
};

using Strings = std::vector<std::string>;

TEST_F(PadPageTest, ShowsTheControls) {
  Open();
  EXPECT_EQ(m_page.Caption(), "kPad");
  const std::pair<QPushButton*, const char*> buttons[] = {
      {m_page.MetaButton(), "&Meta"},
      {m_page.CopyButton(), "&Copy"},
      {m_page.UpButton(), "&Up"},
      {m_page.DownButton(), "&Dn"},
      {m_page.DeleteButton(), "Delete &Selection"},
      {m_page.AddButton(), "&Add"}};
  for (const auto& [button, text] : buttons) EXPECT_EQ(button->text(), text);
  ASSERT_NE(m_page.ManualEdit(), nullptr);
  ASSERT_NE(List(), nullptr);
  ASSERT_EQ(List()->model()->columnCount(), 2);
  EXPECT_EQ(List()->model()->headerData(0, Qt::Horizontal).toString(), "SlNo.");
  EXPECT_EQ(List()->model()->headerData(1, Qt::Horizontal).toString(), "Words");
  EXPECT_EQ(List()->columnWidth(0), 60);
  EXPECT_EQ(List()->columnWidth(1), List()->viewport()->width() - 65);
  EXPECT_EQ(List()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(PadPageTest, ReadsTheFileWhenFirstShown) {
  WriteFile("a, b\r\n\r\n\r\nc,,d\n");
  Open();
  EXPECT_EQ(Rows(), (Strings{"1:a", "2: b", "3:c", "4:d"}));
}

TEST_F(PadPageTest, APartlyReadFileIsReportedAndNeverSavedOver) {
  // More one-letter entries than the load budget allows for a file of this size.
  std::string bytes;
  for (int i = 0; i < 400000; ++i) bytes += "a,";
  WriteFile(bytes);
  Open();
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], std::string(kPadTooLargeMessage) + " " + kPadKeptMessage);
  EXPECT_GT(test::RowCount(*List()), 0);
  m_page.AddWord("new word");
  m_page.SaveAtClose();
  EXPECT_EQ(ReadFile(), bytes);
}

TEST_F(PadPageTest, NoFileStartsEmpty) {
  Open();
  EXPECT_EQ(test::RowCount(*List()), 0);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PadPageTest, AddTakesTheTextAsTypedAndIgnoresCase) {
  WriteFile("Blue\r\n");
  Open();
  auto* edit = m_page.ManualEdit();
  edit->setText("BLUE");
  Click(m_page.AddButton());
  EXPECT_EQ(Rows(), (Strings{"1:Blue"}));
  edit->setText(" blue sky ");
  Click(m_page.AddButton());
  edit->clear();
  Click(m_page.AddButton());
  Click(m_page.AddButton());
  EXPECT_EQ(Rows(), (Strings{"1:Blue", "2: blue sky ", "3:"}));
  EXPECT_EQ(edit->text(), "");

  // The empty entry is written as an empty line and is gone after the next start.
  m_page.Leave();
  EXPECT_EQ(ReadFile(), "Blue\r\n blue sky \r\n\r\n");
  EXPECT_EQ(LoadPadFile(m_page.PadFilePath()), (Entries{"Blue", " blue sky "}));
}

TEST_F(PadPageTest, AnEarlierWindowsFileShowsItsAccentsAndIsSavedUnchanged) {
  WriteFile("caf\xe9\r\nblue\r\nna\xefve\r\n");
  Open();
  EXPECT_EQ(Rows(), (Strings{"1:caf\xc3\xa9", "2:blue", "3:na\xc3\xafve"}));
  m_page.Leave();
  EXPECT_EQ(ReadFile(), "caf\xe9\r\nblue\r\nna\xefve\r\n");
  // The user deletes one entry: the others keep their bytes.
  Select({1});
  Click(m_page.DeleteButton());
  m_page.Leave();
  EXPECT_EQ(ReadFile(), "caf\xe9\r\nna\xefve\r\n");
}

TEST_F(PadPageTest, UpAndDownMoveTheSelectionAndKeepItSelected) {
  WriteFile("a\r\nb\r\nc\r\n");
  Open();
  Select({1, 2});
  Click(m_page.DownButton());  // Dn: the block touches the end and does not keep together
  EXPECT_EQ(Rows(), (Strings{"1:a", "2:c", "3:b"}));
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));

  Select({0, 1});
  Click(m_page.UpButton());  // Up
  EXPECT_EQ(Rows(), (Strings{"1:c", "2:a", "3:b"}));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));

  Select({2});
  Click(m_page.DownButton());  // the last entry stays and stays selected
  EXPECT_EQ(Rows(), (Strings{"1:c", "2:a", "3:b"}));
  EXPECT_EQ(Selected(), (std::vector<int>{2}));

  Select({0});
  Click(m_page.UpButton());
  EXPECT_EQ(Rows(), (Strings{"1:c", "2:a", "3:b"}));
  EXPECT_EQ(Selected(), (std::vector<int>{0}));

  List()->clearSelection();
  Click(m_page.DownButton());
  EXPECT_EQ(Rows(), (Strings{"1:c", "2:a", "3:b"}));
}

TEST_F(PadPageTest, CtrlClickSelectsSeveralEntries) {
  WriteFile("a\r\nb\r\nc\r\nd\r\n");
  Open();
  auto clickRow = [this](int row, Qt::KeyboardModifiers mods) {
    const QRect rect = List()->visualRect(List()->model()->index(row, 1));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, mods, rect.center());
  };
  clickRow(1, Qt::NoModifier);
  clickRow(2, Qt::ControlModifier);
  Click(m_page.UpButton());
  EXPECT_EQ(Rows(), (Strings{"1:b", "2:c", "3:a", "4:d"}));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
}

TEST_F(PadPageTest, DeleteSelectionRemovesTheSelectedEntriesAndRenumbers) {
  WriteFile("one\r\ntwo\r\nthree\r\nfour\r\n");
  Open();
  Select({0, 2});
  Click(m_page.DeleteButton());
  EXPECT_EQ(Rows(), (Strings{"1:two", "2:four"}));
  EXPECT_EQ(m_page.GetEntries(), (Entries{"two", "four"}));
  List()->clearSelection();
  Click(m_page.DeleteButton());
  EXPECT_EQ(Rows(), (Strings{"1:two", "2:four"}));
}

// A hand-edited file may hold one text in several letter cases: a selected row stands for its
// text, so every entry equal to it moves, the first of them is selected afterwards, and a
// delete takes the last of them.
TEST_F(PadPageTest, ARowStandsForEveryEntryEqualToItsText) {
  WriteFile("a\r\nB\r\nA\r\nc\r\n");
  Open();
  Select({2});
  Click(m_page.UpButton());
  EXPECT_EQ(Rows(), (Strings{"1:a", "2:A", "3:B", "4:c"}));
  EXPECT_EQ(Selected(), (std::vector<int>{0}));

  Select({1});
  Click(m_page.DownButton());
  EXPECT_EQ(Rows(), (Strings{"1:B", "2:a", "3:A", "4:c"}));  // each one place down
  EXPECT_EQ(Selected(), (std::vector<int>{1}));

  Select({1});
  Click(m_page.DeleteButton());
  EXPECT_EQ(Rows(), (Strings{"1:B", "2:a", "3:c"}));
}

TEST_F(PadPageTest, AMovedBlockIsScrolledIntoView) {
  std::string file;
  for (int i = 0; i < 300; ++i) file += "entry " + std::to_string(i) + "\r\n";
  WriteFile(file);
  Open();
  List()->clearSelection();
  List()->SelectRows({250, 251, 252});
  Click(m_page.DownButton());
  EXPECT_EQ(Selected(), (std::vector<int>{251, 252, 253}));
  const QRect row = List()->visualRect(List()->model()->index(251, 0));
  EXPECT_TRUE(List()->viewport()->rect().contains(row));
}

TEST_F(PadPageTest, LongEntriesAreHandledWhole) {
  const std::string longEntry(150, 'x');
  WriteFile("short\r\n" + longEntry + "\r\n");
  Open();
  Select({1});
  Click(m_page.UpButton());
  EXPECT_EQ(m_page.GetEntries(), (Entries{longEntry, "short"}));
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
  Click(m_page.CopyButton());
  EXPECT_EQ(ClipboardText(), longEntry + "\r\n");
  Click(m_page.DeleteButton());
  EXPECT_EQ(m_page.GetEntries(), (Entries{"short"}));
}

TEST_F(PadPageTest, MetaShowsTheTagOfAllEntries) {
  WriteFile("a, b\r\n");
  Open();
  Select({0});  // the selection does not matter
  Click(m_page.MetaButton());
  Select({});
  m_page.AddWord("x&y<z>\"q\"");
  Click(m_page.MetaButton());
  EXPECT_EQ(m_metaShown,
            (std::vector<std::string>{
                "<META NAME=\"KEYWORDS\" CONTENT=\"a,  b, \">",
                "<META NAME=\"KEYWORDS\" CONTENT=\"a,  b, x&amp;y&lt;z&gt;&quot;q&quot;, \">"}));
}

TEST_F(PadPageTest, MetaOnAnEmptyPad) {
  Open();
  Click(m_page.MetaButton());
  EXPECT_EQ(m_metaShown, (std::vector<std::string>{"<META NAME=\"KEYWORDS\" CONTENT=\"\">"}));
}

TEST_F(PadPageTest, CopyPutsTheSelectedEntriesOnTheClipboard) {
  WriteFile("a\r\nb\r\nc\r\n");
  Open();
  Select({0, 2});
  Click(m_page.CopyButton());
  EXPECT_EQ(ClipboardText(), "a\r\nc\r\n");
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PadPageTest, CopyWithNothingSelectedAsksForASelection) {
  WriteFile("a\r\n");
  Open();
  CopyTextToClipboard("before");
  List()->clearSelection();
  Click(m_page.CopyButton());
  EXPECT_EQ(m_boxes, (std::vector<std::string>{
                         "Please select the words (entries in the list) you want to copy to "
                         "clipboard."}));
  EXPECT_EQ(ClipboardText(), "before");
}

TEST_F(PadPageTest, LeavingWritesThePad) {
  WriteFile("old\r\n");
  Open();
  m_page.AddWord("new, with comma");
  EXPECT_TRUE(m_page.Leave());
  EXPECT_EQ(ReadFile(), "old\r\nnew, with comma\r\n");

  Select({0, 1});
  Click(m_page.DeleteButton());
  m_page.Leave();
  EXPECT_EQ(ReadFile(), "");
}

TEST_F(PadPageTest, ClosingWritesOnceAndOnlyAfterTheWindowExisted) {
  m_page.SaveAtClose();
  std::string bytes;
  EXPECT_FALSE(core::ReadWholeFile(m_page.PadFilePath(), bytes));  // never opened: nothing written

  Open();
  m_page.AddWord("kept");
  m_page.SaveAtClose();
  EXPECT_EQ(ReadFile(), "kept\r\n");
  WriteFile("changed elsewhere\r\n");
  m_page.SaveAtClose();
  EXPECT_EQ(ReadFile(), "changed elsewhere\r\n");
}

TEST_F(PadPageTest, WordsBeforeTheWindowExistsAreDropped) {
  m_page.AddWord("lost");
  Open();
  EXPECT_EQ(test::RowCount(*List()), 0);
}

QString LongTag() {
  return "<META NAME=\"KEYWORDS\" CONTENT=\"" + QString("blue widgets, ").repeated(70) +
         "gr\u00a0een, " + QString("red, ").repeated(400) + "\">";
}

MetaTagDialogHook AcceptAtOnce() {
  return SetMetaTagDialogHook([](MetaTagDialog&) { return static_cast<int>(QDialog::Accepted); });
}

TEST(MetaTagDialogTest, HoldsTheTagAndClosesOnOk) {
  const QString tag = LongTag();
  const MetaTagDialogHook previous = SetMetaTagDialogHook([&](MetaTagDialog& dialog) {
    MetaTagEdit* edit = dialog.MetaEdit();
    EXPECT_EQ(dialog.windowTitle(), "Meta Tags");
    EXPECT_EQ(edit->Tag(), tag);
    // All of it selected for copying, the start in view; what is copied is the tag exactly.
    EXPECT_EQ(edit->textCursor().position(), 0);
    EXPECT_EQ(edit->textCursor().selectionEnd(), edit->document()->characterCount() - 1);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(controls::ClipboardText(), tag.toStdString());
    // A box of several lines that wraps, so a long tag is all in view; an ordinary edit box:
    // the user may trim the tag before copying it.
    EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_GE(edit->minimumHeight(), 3 * edit->fontMetrics().height());
    EXPECT_FALSE(edit->isReadOnly());
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(edit, "x");
    QPushButton* ok = dialog.findChild<QPushButton*>();
    EXPECT_EQ(ok->text(), "OK");
    ok->click();
    return dialog.result();
  });
  MetaTagDialog dialog;
  EXPECT_EQ(dialog.Run(tag.toStdString()), QDialog::Accepted);
  EXPECT_EQ(dialog.MetaEdit()->Tag(), tag + "x");
  SetMetaTagDialogHook(previous);
}

// A long tag stands in lines that end after a separator, none much longer than a thousand
// characters, so that the edit lays out only those in view; a short one is one line.
TEST(MetaTagDialogTest, ShowsALongTagInLines) {
  const QString shortTag = "<META NAME=\"KEYWORDS\" CONTENT=\"a, b, \">";
  for (const QString& tag : {LongTag(), shortTag}) {
    MetaTagDialog dialog;
    const MetaTagDialogHook previous = AcceptAtOnce();
    dialog.Run(tag.toStdString());
    SetMetaTagDialogHook(previous);
    const QTextDocument* document = dialog.MetaEdit()->document();
    EXPECT_EQ(document->blockCount() == 1, tag == shortTag);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      EXPECT_LE(block.length(), 1000 + 20);
      if (block.next().isValid())
        EXPECT_TRUE(block.text().endsWith(", ")) << block.text().toStdString();
    }
  }
}

// A part of the tag copied across a line's end, by the keyboard or by the context menu's
// Copy, is that part of the tag, its characters as they are.
TEST(MetaTagDialogTest, CopiesAPartAcrossLinesExactly) {
  const QString tag = LongTag();
  MetaTagDialog dialog;
  const MetaTagDialogHook previous = AcceptAtOnce();
  dialog.Run(tag.toStdString());
  SetMetaTagDialogHook(previous);
  MetaTagEdit* edit = dialog.MetaEdit();
  // From the middle of the first line to past the no-break space at the second one's start.
  const int firstLine = edit->document()->firstBlock().length() - 1;
  const int from = firstLine - 6, to = static_cast<int>(tag.indexOf("een")) + 2;
  ASSERT_EQ(edit->document()->findBlock(to + 1).blockNumber(), 1);
  for (bool byAction : {false, true}) {
    controls::CopyTextToClipboard("before");
    QTextCursor cursor(edit->document());
    cursor.setPosition(from);
    cursor.setPosition(to + 1, QTextCursor::KeepAnchor);  // the break
    edit->setTextCursor(cursor);
    if (byAction)
      edit->copy();
    else
      QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(controls::ClipboardText(), tag.mid(from, to - from).toStdString()) << byAction;
  }
}

}  // namespace

}  // namespace ts::pad

namespace ts::pad {

// The biggest pad the program meets: the rules hold and the list shows the result.
TEST_F(PadPageTest, BulkCommandsOnTheBiggestPad) {
  constexpr int kPhrases = 100000;
  std::string file;
  for (int i = 0; i < kPhrases; ++i) file += "phrase " + std::to_string(i) + "\r\n";
  WriteFile(file);
  Open();
  ASSERT_EQ(test::RowCount(*List()), kPhrases);

  // A whole result list arrives at once: duplicates in any letter case are skipped.
  Entries words;
  for (int i = 0; i < 65535; ++i) words.push_back("PHRASE " + std::to_string(i * 3 % kPhrases));
  words.insert(words.end(), {"new one", "NEW ONE", "new two"});
  m_page.AddWords(words);
  ASSERT_EQ(test::RowCount(*List()), kPhrases + 2);
  EXPECT_EQ(test::CellText(*List(), kPhrases, 0), std::to_string(kPhrases + 1));
  EXPECT_EQ(test::CellText(*List(), kPhrases, 1), "new one");
  EXPECT_EQ(test::CellText(*List(), kPhrases + 1, 1), "new two");

  // Rows 1 ... 50,000 down one place: the block stays selected where it went.
  List()->clearSelection();
  std::vector<int> block;
  for (int row = 1; row <= 50000; ++row) block.push_back(row);
  List()->SelectRows(block);
  Click(m_page.DownButton());
  EXPECT_EQ(test::CellText(*List(), 1, 1), "phrase 50001");
  EXPECT_EQ(test::CellText(*List(), 2, 1), "phrase 1");
  EXPECT_EQ(test::CellText(*List(), 50001, 1), "phrase 50000");
  const std::vector<int> selected = Selected();
  ASSERT_EQ(selected.size(), block.size());
  EXPECT_EQ(selected.front(), 2);
  EXPECT_EQ(selected.back(), 50001);

  // Deleting them leaves the rest, renumbered.
  Click(m_page.DeleteButton());
  ASSERT_EQ(test::RowCount(*List()), kPhrases + 2 - 50000);
  EXPECT_EQ(test::CellText(*List(), 1, 1), "phrase 50001");
  EXPECT_EQ(test::CellText(*List(), 2, 1), "phrase 50002");
  EXPECT_EQ(test::CellText(*List(), 2, 0), "3");
  EXPECT_TRUE(Selected().empty());
}

}  // namespace ts::pad
