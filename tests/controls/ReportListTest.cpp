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
  for (int r = 0; r < test::RowCount(list); ++r) out.push_back(test::CellText(list, r, 1));
  return out;
}

void Fill(ReportList& list, const std::vector<std::string>& words) {
  list.SetColumns({"SlNo.", "Words"}, {60, 300});
  std::vector<ReportList::Row> rows;
  for (std::size_t i = 0; i < words.size(); ++i) rows.push_back({std::to_string(i + 1), words[i]});
  list.SetRows(rows);
}

// Both lists draw with one font, so the pad, the site list and the keyword tabs look alike.
TEST(ReportListFont, IsTheKeywordListFont) {
  ReportList list;
  const QFont expected = ResultList::ListFont();
  EXPECT_EQ(list.font().family(), expected.family());
  EXPECT_EQ(list.font().pixelSize(), expected.pixelSize());
  EXPECT_EQ(list.font().bold(), expected.bold());
}

TEST(ReportListRows, SetAppendedAndChangedAsLongAsTheHeadings) {
  ReportList list;
  list.SetColumns({"A", "B", "C"}, {40, 40, 40});
  list.SetRows({{"1", "one"}, {"2", "two", "x", "dropped"}});
  list.AppendRows({{"3", "three"}});
  ASSERT_EQ(test::RowCount(list), 3);
  EXPECT_EQ(test::RowTexts(list, 0), (std::vector<std::string>{"1", "one", ""}));
  EXPECT_EQ(test::RowTexts(list, 1), (std::vector<std::string>{"2", "two", "x"}));
  EXPECT_EQ(Column1(list), (std::vector<std::string>{"one", "two", "three"}));

  // Only the cells that change are repainted; a row that does not exist is left alone.
  std::vector<int> changed;
  QObject::connect(
      list.model(), &QAbstractItemModel::dataChanged,
      [&](const QModelIndex& from, const QModelIndex&) { changed.push_back(from.column()); });
  list.SetRow(1, {"2", "TWO", "x"});
  list.SetRow(3, {"4", "nowhere"});
  list.SetRow(-1, {"0", "nowhere"});
  EXPECT_EQ(changed, std::vector<int>{1});
  EXPECT_EQ(test::RowTexts(list, 1), (std::vector<std::string>{"2", "TWO", "x"}));
  EXPECT_EQ(test::RowCount(list), 3);
  list.SetRows({});
  EXPECT_EQ(test::RowCount(list), 0);
}

TEST(ReportListRows, SingleSelectionKeepsOneRowAndCurrentRowSurvivesDeselect) {
  ReportList list;
  Fill(list, {"a", "b", "c"});
  EXPECT_EQ(list.CurrentRow(), -1);
  list.AddToSelection(0);
  list.AddToSelection(2);
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(list.CurrentRow(), 2);
  list.clearSelection();
  EXPECT_TRUE(list.SelectedRows().empty());
  EXPECT_EQ(list.CurrentRow(), 2);  // never cleared by the list itself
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
  EXPECT_EQ(list.SelectedRows(), GetParam().selected);
  EXPECT_EQ(list.CurrentRow(), GetParam().current);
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
    list.SetRows({{"1", "plain words"},
                  {"2", "*AVAILABLE*"},
                  {"3", "TAKEN [DNS: ERROR]"},
                  {"4", "taken [dns: error]"},
                  {"5", "*available*"}});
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
  list.SetRow(0, {"*available*", "plain words"});
  EXPECT_EQ(InkIn(Render(), Cell(0, 0)).red, 0);
}

TEST_F(ReportListPaint, SelectedRowIsHighlightedAndTheLowestDrawnBecomesCurrent) {
  list.SetMultipleSelection(true);
  list.SelectRows({3});
  list.SelectRows({1});
  ASSERT_EQ(list.CurrentRow(), 1);  // the row just selected
  // The paint draws row 1, then row 3 highlighted.
  const QImage image = Render();
  EXPECT_EQ(list.CurrentRow(), 3);
  const QColor highlight = list.palette().color(QPalette::Active, QPalette::Highlight);
  const QRect cell = Cell(3, 1);
  EXPECT_EQ(QColor(image.pixel(cell.right() - 2, cell.top() + 1)), highlight);
  EXPECT_GT(InkIn(image, cell).red, 10);        // "Error" stays red on the highlight
  EXPECT_GT(InkIn(image, Cell(1, 1)).red, 20);  // and the first marker on its highlight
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
      std::vector<ReportList::Row> rows;
      for (int i = 0; i < 3; ++i)
        rows.push_back({std::to_string(i + 1), "-", "site" + std::to_string(i) + ".example", "-"});
      list->SetRows(rows);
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
                       [&r, list](QPoint) { r.menus.push_back(list->CurrentRow()); });
    }
  }
  void TearDown() override {
    for (ReportList* list : {&site, &pad}) list->setParent(nullptr);
  }
  static QPoint RowPoint(ReportList* list, int row) {
    return list->visualRect(list->model()->index(row, 2)).center();
  }
  static QPoint BelowRows(ReportList* list) {
    const QRect last = list->visualRect(list->model()->index(test::RowCount(*list) - 1, 2));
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
  EXPECT_EQ(site.CurrentRow(), 1);
}

TEST_F(ReportListMouse, DoubleClickGivesTheClickThenTheDoubleClick) {
  QTest::mouseDClick(site.viewport(), Qt::LeftButton, {}, RowPoint(&site, 2));
  EXPECT_EQ(siteRecord.clicks, std::vector<int>{2});
  EXPECT_EQ(siteRecord.doubleClicks, std::vector<int>{2});
}

TEST_F(ReportListMouse, ListWithoutAMenuIgnoresRightClicks) {
  pad.AddToSelection(0);
  QTest::mouseClick(pad.viewport(), Qt::RightButton, {}, RowPoint(&pad, 2));
  test::Pump();
  EXPECT_TRUE(padRecord.menus.empty());
  EXPECT_EQ(pad.SelectedRows(), std::vector<int>{0});  // no default handling either
  // Left clicks select as usual.
  QTest::mouseClick(pad.viewport(), Qt::LeftButton, {}, RowPoint(&pad, 1));
  EXPECT_EQ(pad.SelectedRows(), std::vector<int>{1});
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
