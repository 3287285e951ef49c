#include "controls/ReportList.h"
#include "controls/ResultList.h"

#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

#include <gtest/gtest.h>

#include "support/TestUtil.h"

namespace ts::controls {
namespace {

std::vector<std::string> Column1(const ReportList& list) {
  std::vector<std::string> out;
  for (int r = 0; r < list.GetItemCount(); ++r) out.push_back(list.GetItemText(r, 1));
  return out;
}

void Fill(ReportList& list, const std::vector<std::string>& words) {
  list.SetColumns({"SlNo.", "Words"}, {60, 300});
  for (std::size_t i = 0; i < words.size(); ++i) list.AppendItem({std::to_string(i + 1), words[i]});
}

// Both lists draw with one font, so the pad, the site list and the keyword tabs look alike.
TEST(ReportListFont, IsTheKeywordListFont) {
  ReportList list;
  const QFont expected = ResultList::ListFont();
  EXPECT_EQ(list.font().family(), expected.family());
  EXPECT_EQ(list.font().pixelSize(), expected.pixelSize());
  EXPECT_EQ(list.font().bold(), expected.bold());
}

TEST(ReportListRows, InsertSetDeleteAndOutOfRange) {
  ReportList list;
  list.SetColumns({"A", "B", "C"}, {40, 40, 40});
  EXPECT_EQ(list.AppendItem({"1", "one"}), 0);
  EXPECT_EQ(list.AppendItem({"2", "two", "x", "ignored"}), 1);
  EXPECT_EQ(list.InsertItem(0, {"0", "zero"}), 0);
  EXPECT_EQ(list.InsertItem(99, {"9", "last"}), 3);  // clamped to the end
  ASSERT_EQ(list.GetItemCount(), 4);
  EXPECT_EQ(Column1(list), (std::vector<std::string>{"zero", "one", "two", "last"}));
  EXPECT_EQ(list.GetItemText(1, 2), "");
  EXPECT_EQ(list.GetItemText(2, 2), "x");
  list.SetItemText(1, 2, "set");
  EXPECT_EQ(list.GetRowTexts(1), (std::vector<std::string>{"1", "one", "set"}));
  list.SetItemText(7, 0, "nowhere");
  EXPECT_EQ(list.GetItemText(7, 0), "");
  EXPECT_EQ(list.GetItemText(0, 5), "");
  EXPECT_FALSE(list.DeleteItem(4));
  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ(list.GetItemText(0, 1), "one");
  list.DeleteAllItems();
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(ReportListRows, SingleSelectionKeepsOneRowAndCurrentRowSurvivesDeselect) {
  ReportList list;
  Fill(list, {"a", "b", "c"});
  EXPECT_EQ(list.GetCurrentRow(), -1);
  list.SelectItem(0);
  list.SelectItem(2);
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{2});
  EXPECT_EQ(list.GetCurrentRow(), 2);
  list.DeselectItem(2);
  EXPECT_TRUE(list.GetSelectedRows().empty());
  EXPECT_EQ(list.GetCurrentRow(), 2);  // never cleared by the list itself
}

TEST(ReportListWords, SelectedWordsAreCutTo119Characters) {
  ReportList list;
  list.SetMultipleSelection(true);
  const std::string longWord(130, 'w');
  // 118 ASCII letters then multi-byte characters: the cut counts characters, not bytes.
  const std::string wide = std::string(118, 'u') + "\xC3\xA9\xC3\xA9\xC3\xA9";
  Fill(list, {"short", longWord, wide, "other"});
  list.SelectItem(2);
  list.SelectItem(0);
  list.SelectItem(1);
  std::vector<std::string> words{"stale"};
  ASSERT_EQ(list.GetSelectedWords(words), 3);
  EXPECT_EQ(words[0], "short");
  EXPECT_EQ(words[1], std::string(119, 'w'));
  EXPECT_EQ(words[2], std::string(118, 'u') + "\xC3\xA9");
  // The cut word names no row any more.
  list.ClearSelected();
  EXPECT_EQ(list.SelectWords({words[1]}), 0);
  list.DeleteRowByWord(words[1]);
  EXPECT_EQ(list.GetItemCount(), 4);

  list.ClearSelected();
  EXPECT_EQ(list.GetSelectedWords(words), 0);
  EXPECT_TRUE(words.empty());
}

TEST(ReportListWords, DeleteRowByWordTakesTheLastMatchIgnoringCase) {
  ReportList list;
  Fill(list, {"Alpha", "beta", "ALPHA", "gamma"});
  list.DeleteRowByWord("alpha");
  EXPECT_EQ(Column1(list), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  list.DeleteRowByWord("missing");
  EXPECT_EQ(list.GetItemCount(), 3);
  list.DeleteRowByWord("\xC3\x89t\xC3\xA9");  // no such row: nothing happens
  EXPECT_EQ(list.GetItemCount(), 3);
}

TEST(ReportListWords, SelectWordsAddsFirstMatchesAndCountsFound) {
  ReportList list;
  list.SetMultipleSelection(true);
  Fill(list, {"one", "two", "TWO", "three", "\xC3\x89t\xC3\xA9"});
  list.SelectItem(0);
  EXPECT_EQ(list.SelectWords({"Two", "nothing", "THREE", "\xC3\xA9T\xC3\x89"}), 3);
  EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{0, 1, 3, 4}));
}

TEST(ReportListWords, SelectWordsScrollsTheFirstFoundIntoView) {
  ReportList list;
  list.resize(300, 120);
  std::vector<std::string> words;
  for (int i = 0; i < 200; ++i) words.push_back("w" + std::to_string(i));
  Fill(list, words);
  list.show();
  EXPECT_EQ(list.SelectWords({"w150", "w3"}), 2);
  const QRect row = list.visualRect(list.model()->index(150, 0));
  EXPECT_TRUE(list.viewport()->rect().contains(row));
}

// Selections made of several blocks, some overlapping what is selected already: the rows come
// back once each in index order, and the current row is the last newly selected one.
struct BlockCase {
  const char* name;
  std::vector<std::vector<int>> selections;  // one SelectRows each, in turn
  std::vector<int> selected;
  int current;
};
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class ReportListBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(ReportListBlocks, SelectedRowsAndCurrentRow) {
  ReportList list;
  list.SetMultipleSelection(true);
  std::vector<std::string> words;
  for (int i = 0; i < 12; ++i) words.push_back("w" + std::to_string(i));
  Fill(list, words);
  for (const std::vector<int>& rows : GetParam().selections) list.SelectRows(rows);
  EXPECT_EQ(list.GetSelectedRows(), GetParam().selected);
  EXPECT_EQ(list.GetCurrentRow(), GetParam().current);
}

INSTANTIATE_TEST_SUITE_P(
    Selection, ReportListBlocks,
    testing::Values(BlockCase{"OneBlock", {{3, 4, 5}}, {3, 4, 5}, 5},
                    BlockCase{"BlocksInAnyOrder", {{9, 2, 3, 7}}, {2, 3, 7, 9}, 9},
                    BlockCase{"RepeatedRows", {{4, 4, 5, 5}}, {4, 5}, 5},
                    BlockCase{"FirstAndLastRows", {{0, 11}}, {0, 11}, 11},
                    BlockCase{
                        "OverlapAddsTheNewRowsOnly", {{2, 3, 4}, {3, 4, 5, 6}}, {2, 3, 4, 5, 6}, 6},
                    BlockCase{"NewRowAboveTheSelection", {{6, 7, 8}, {1, 7}}, {1, 6, 7, 8}, 1},
                    BlockCase{"NothingNew", {{6, 7}, {7}}, {6, 7}, 7},
                    BlockCase{"Nothing", {{}}, {}, -1}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// ---- drawing ------------------------------------------------------------------------------

bool IsRed(QRgb c) { return qRed(c) >= 200 && qGreen(c) <= 70 && qBlue(c) <= 70; }
bool IsDark(QRgb c) { return qRed(c) <= 90 && qGreen(c) <= 90 && qBlue(c) <= 90; }

struct CellInk {
  int red = 0, dark = 0;
  int firstRedX = -1, lastRedX = -1, firstDarkX = -1, lastDarkX = -1;
};

CellInk InkIn(const QImage& image, const QRect& cell) {
  CellInk ink;
  for (int x = cell.left(); x <= cell.right(); ++x) {
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      const QRgb c = image.pixel(x, y);
      if (IsRed(c)) {
        ++ink.red;
        if (ink.firstRedX < 0) ink.firstRedX = x;
        ink.lastRedX = x;
      } else if (IsDark(c)) {
        ++ink.dark;
        if (ink.firstDarkX < 0) ink.firstDarkX = x;
        ink.lastDarkX = x;
      }
    }
  }
  return ink;
}

class ReportListPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    list.SetColumns({"SlNo.", "Words"}, {50, 320});
    list.resize(400, 300);
    list.AppendItem({"1", "plain words"});
    list.AppendItem({"2", "*AVAILABLE*"});
    list.AppendItem({"3", "TAKEN [DNS: ERROR]"});
    list.AppendItem({"4", "taken [dns: error]"});
    list.AppendItem({"5", "*available*"});
  }
  QImage Render() {
    QImage image(list.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    list.viewport()->render(&image);
    return image;
  }
  QRect Cell(int row, int column) { return list.visualRect(list.model()->index(row, column)); }
  ReportList list;
};

TEST_F(ReportListPaint, RowColoursAlternateFromRowZero) {
  const QImage image = Render();
  for (int row = 0; row < 5; ++row) {
    const QRect cell = Cell(row, 1);
    const QColor expected(row % 2 == 0 ? QColor(240, 240, 220) : QColor(220, 240, 255));
    EXPECT_EQ(QColor(image.pixel(cell.right() - 2, cell.top() + 1)), expected) << "row " << row;
    EXPECT_EQ(QColor(image.pixel(Cell(row, 0).left() + 1, cell.bottom() - 1)), expected);
  }
}

TEST_F(ReportListPaint, MarkersAreDrawnInRed) {
  const QImage image = Render();
  const CellInk plain = InkIn(image, Cell(0, 1));
  EXPECT_GT(plain.dark, 20);
  EXPECT_EQ(plain.red, 0);

  for (int row : {1, 4}) {  // "*available*" in either case: all red
    const CellInk ink = InkIn(image, Cell(row, 1));
    EXPECT_GT(ink.red, 20) << "row " << row;
    EXPECT_EQ(ink.dark, 0) << "row " << row;
  }

  // The second marker: dark "Taken [DNS: ", red "Error", dark "]", in both letter cases,
  // and drawn the same way whatever its case.
  const QFontMetrics metrics(list.font());
  const int offset = 2 * metrics.horizontalAdvance(' ');
  const int headEnd = Cell(2, 1).left() + offset + metrics.horizontalAdvance(kDnsErrorHead);
  for (int row : {2, 3}) {
    const CellInk ink = InkIn(image, Cell(row, 1));
    EXPECT_GT(ink.red, 10) << "row " << row;
    EXPECT_GT(ink.dark, 20) << "row " << row;
    EXPECT_LT(ink.firstDarkX, ink.firstRedX);
    EXPECT_GT(ink.lastDarkX, ink.lastRedX);  // the closing bracket
    EXPECT_GE(ink.firstRedX, headEnd - 1);
  }
  EXPECT_EQ(InkIn(image, Cell(2, 1)).firstRedX, InkIn(image, Cell(3, 1)).firstRedX);
  EXPECT_EQ(InkIn(image, Cell(2, 1)).lastRedX, InkIn(image, Cell(3, 1)).lastRedX);

  // The marker texts count only from column 1 on.
  list.SetItemText(0, 0, "*available*");
  EXPECT_EQ(InkIn(Render(), Cell(0, 0)).red, 0);
}

TEST_F(ReportListPaint, SelectedRowIsHighlightedAndBecomesCurrent) {
  list.SetCurrentRow(-1);
  list.selectionModel()->select(list.model()->index(3, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list.SetCurrentRow(-1);  // forget the selection, so that only the paint can set it
  const QImage image = Render();
  EXPECT_EQ(list.GetCurrentRow(), 3);
  const QColor highlight = list.palette().color(QPalette::Active, QPalette::Highlight);
  const QRect cell = Cell(3, 1);
  EXPECT_EQ(QColor(image.pixel(cell.right() - 2, cell.top() + 1)), highlight);
  EXPECT_GT(InkIn(image, cell).red, 10);  // "Error" stays red on the highlight
}

// ---- mouse rules --------------------------------------------------------------------------

// A site list (with a menu) and a pad list (without), shown side by side.
class ReportListMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    for (ReportList* list : {&site, &pad}) {
      list->setParent(&window);
      layout->addWidget(list);
      list->SetColumns({"SlNo.", "Rank", "Site URL", "Links"}, {60, 60, 150, 60});
      for (int i = 0; i < 3; ++i)
        list->AppendItem(
            {std::to_string(i + 1), "-", "site" + std::to_string(i) + ".example", "-"});
    }
    site.SetContextMenuEnabled(true);
    window.resize(500, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (ReportList* list : {&site, &pad}) {
      Record& r = list == &site ? siteRecord : padRecord;
      QObject::connect(list, &ReportList::rowClicked, [&r](int row) { r.clicks.push_back(row); });
      QObject::connect(list, &ReportList::rowDoubleClicked,
                       [&r](int row) { r.doubleClicks.push_back(row); });
      QObject::connect(list, &ReportList::headerClicked,
                       [&r](int column) { r.headers.push_back(column); });
      QObject::connect(list, &ReportList::contextMenuRequested,
                       [&r, list](QPoint) { r.menus.push_back(list->GetCurrentRow()); });
    }
  }
  void TearDown() override {
    for (ReportList* list : {&site, &pad}) list->setParent(nullptr);
  }
  static QPoint RowPoint(ReportList* list, int row) {
    return list->visualRect(list->model()->index(row, 2)).center();
  }
  static QPoint BelowRows(ReportList* list) {
    const QRect last = list->visualRect(list->model()->index(list->GetItemCount() - 1, 2));
    return QPoint(last.center().x(), last.bottom() + 20);
  }

  struct Record {
    std::vector<int> clicks, doubleClicks, headers, menus;  // menus: the current row then
  };
  ReportList site;
  ReportList pad;
  QWidget window;
  Record siteRecord, padRecord;
};

TEST_F(ReportListMouse, ClickGivesTheRowOrMinusOneBelowTheRows) {
  QTest::mouseClick(site.viewport(), Qt::LeftButton, {}, RowPoint(&site, 1));
  QTest::mouseClick(site.viewport(), Qt::LeftButton, {}, BelowRows(&site));
  EXPECT_EQ(siteRecord.clicks, (std::vector<int>{1, -1}));
  EXPECT_EQ(site.GetCurrentRow(), 1);
}

TEST_F(ReportListMouse, DoubleClickGivesTheClickThenTheDoubleClick) {
  QTest::mouseDClick(site.viewport(), Qt::LeftButton, {}, RowPoint(&site, 2));
  EXPECT_EQ(siteRecord.clicks, std::vector<int>{2});
  EXPECT_EQ(siteRecord.doubleClicks, std::vector<int>{2});
}

TEST_F(ReportListMouse, ListWithoutAMenuIgnoresRightClicks) {
  pad.SelectItem(0);
  QTest::mouseClick(pad.viewport(), Qt::RightButton, {}, RowPoint(&pad, 2));
  test::Pump();
  EXPECT_TRUE(padRecord.menus.empty());
  EXPECT_EQ(pad.GetSelectedRows(), std::vector<int>{0});  // no default handling either
  // Left clicks select as usual.
  QTest::mouseClick(pad.viewport(), Qt::LeftButton, {}, RowPoint(&pad, 1));
  EXPECT_EQ(pad.GetSelectedRows(), std::vector<int>{1});
}

TEST_F(ReportListMouse, HeadingClicksGiveTheColumn) {
  for (int column : {0, 1, 2, 3}) site.horizontalHeader()->sectionClicked(column);
  EXPECT_EQ(siteRecord.headers, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ReportListMouse, RightClickMakesTheRowCurrentBeforeAskingForTheMenu) {
  // Rows but no current row yet: a click below the rows selects nothing.
  QTest::mouseClick(site.viewport(), Qt::RightButton, {}, BelowRows(&site));
  QTest::mouseClick(site.viewport(), Qt::RightButton, {}, RowPoint(&site, 1));
  EXPECT_EQ(siteRecord.menus, (std::vector<int>{-1, 1}));
}

}  // namespace
}  // namespace ts::controls
