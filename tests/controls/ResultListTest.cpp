#include "controls/ResultList.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include "support/TestUtil.h"

namespace ts::controls {
namespace {

class ResultListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.resize(400, 200);
    list.setColumnWidth(0, 60);
    list.setColumnWidth(1, 200);
    list.setColumnWidth(2, 60);
  }
  void ShowFilled(int rows) {
    std::vector<std::string> words, counts;
    for (int i = 0; i < rows; ++i) {
      words.push_back("phrase " + std::to_string(i));
      counts.push_back(i % 3 == 0 ? "-" : std::to_string(i * 10));
    }
    list.Fill(words, counts);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  }
  QPoint RowPoint(int row, int column = 1) {
    return list.visualRect(list.model()->index(row, column)).center();
  }
  QColor PixelAt(int row) {
    const QImage image = list.viewport()->grab().toImage();
    // Right end of the Count cell: no text there.
    const QRect r = list.visualRect(list.model()->index(row, 2));
    return image.pixelColor(r.right() - 2, r.center().y());
  }
  ResultList list;
};

TEST_F(ResultListTest, CellTextsAndRowColours) {
  // A count missing from its array shows as an empty cell.
  list.Fill({"digital camera", "lens", "tripod"}, {"1,234", "-"});
  EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), "Words");
  const std::vector<std::vector<std::string>> rows{
      {"1", "digital camera", "1,234"}, {"2", "lens", "-"}, {"3", "tripod", ""}};
  ASSERT_EQ(test::RowCount(list), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(test::RowTexts(list, r), rows[static_cast<std::size_t>(r)]) << r;
    const QModelIndex cell = list.model()->index(r, 2);
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(),
              r % 2 == 0 ? QColor(240, 255, 255) : QColor(255, 255, 255));
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
  }
  list.Empty();
  EXPECT_EQ(test::RowCount(list), 0);
  EXPECT_TRUE(list.Words().empty());
}

TEST_F(ResultListTest, CurrentRowIsLastPaintedHighlightedAndResetByFill) {
  ShowFilled(10);
  EXPECT_EQ(list.CurrentRow(), -1);
  list.selectRow(3);
  ASSERT_TRUE(test::WaitUntil([&] { return list.CurrentRow() == 3; }));
  // Ctrl+click takes the selection away; the row stays current.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(3));
  test::Pump(30);
  EXPECT_TRUE(list.selectionModel()->selectedRows().isEmpty());
  EXPECT_EQ(list.CurrentRow(), 3);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(5));
  ASSERT_TRUE(test::WaitUntil([&] { return list.CurrentRow() == 5; }));
  list.Fill({"a"}, {"1"});
  EXPECT_EQ(list.CurrentRow(), -1);
}

TEST_F(ResultListTest, RowSelectedOutOfSightBecomesCurrentWhenDrawn) {
  ShowFilled(100);
  list.selectionModel()->select(list.model()->index(80, 0),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  test::Pump(30);
  EXPECT_EQ(list.CurrentRow(), -1);
  list.scrollTo(list.model()->index(80, 0));
  ASSERT_TRUE(test::WaitUntil([&] { return list.CurrentRow() == 80; }));
}

TEST_F(ResultListTest, RowsAlternateFromRowZeroWhateverTheScroll) {
  ShowFilled(50);
  const QColor even(240, 255, 255), odd(255, 255, 255);
  EXPECT_EQ(PixelAt(0), even);
  EXPECT_EQ(PixelAt(1), odd);
  EXPECT_EQ(PixelAt(2), even);
  list.scrollTo(list.model()->index(1, 0), QAbstractItemView::PositionAtTop);
  test::Pump(30);
  ASSERT_EQ(list.rowAt(1), 1);
  EXPECT_EQ(PixelAt(1), odd);
  EXPECT_EQ(PixelAt(2), even);
  list.selectRow(2);
  test::Pump(30);
  EXPECT_EQ(PixelAt(2), list.palette().color(QPalette::Active, QPalette::Highlight));
}

TEST_F(ResultListTest, LeftDoubleClickAnywhereActivates) {
  ShowFilled(2);
  QSignalSpy activated(&list, &ResultList::rowActivated);
  for (const QPoint& at : {RowPoint(1), QPoint(20, list.viewport()->height() - 5)}) {
    activated.clear();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(activated.count(), 1);
  }
  activated.clear();
  QTest::mouseDClick(list.viewport(), Qt::MiddleButton, {}, RowPoint(1));
  test::Pump(30);
  EXPECT_EQ(activated.count(), 0);
}

TEST_F(ResultListTest, RightClickSelectsTheRowThenAsksForTheMenuWhereClicked) {
  ShowFilled(2);
  std::vector<QPoint> asked;
  QObject::connect(&list, &ResultList::contextMenuRequested,
                   [&](QPoint position) { asked.push_back(position); });
  // Below the last row too.
  const QPoint below(20, list.viewport()->height() - 5);
  QTest::mouseClick(list.viewport(), Qt::RightButton, {}, below);
  QTest::mouseClick(list.viewport(), Qt::RightButton, {}, RowPoint(1));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], list.viewport()->mapToGlobal(below));
  EXPECT_EQ(asked[1], list.viewport()->mapToGlobal(RowPoint(1)));
  // The click selected the row under the pointer first.
  EXPECT_TRUE(test::WaitUntil([&] { return list.CurrentRow() == 1; }));
}

TEST_F(ResultListTest, LongTextEndsInEllipsisWithinItsCell) {
  list.Fill({std::string(400, 'W')}, {"1"});
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  const QImage image = list.viewport()->grab().toImage();
  // The text stops short of the cell's right inset, and the next cell starts clean.
  const QRect words = list.visualRect(list.model()->index(0, 1));
  const QColor even(240, 255, 255);
  for (int x = words.right() - 3; x < words.right() + 8; ++x)
    EXPECT_EQ(image.pixelColor(x, words.center().y()), even) << x;
}

// The Count column fits the widest count, short list or long, whatever its texts; the
// reference measures every count.
struct CountWidthCase {
  const char* name;
  std::vector<std::string> counts;
};

std::vector<std::string> Many(std::size_t n, const std::string& each,
                              std::vector<std::pair<std::size_t, std::string>> others) {
  std::vector<std::string> counts(n, each);
  for (auto& [at, text] : others) counts[at] = text;
  return counts;
}

class CountWidth : public ::testing::TestWithParam<CountWidthCase> {};

TEST_P(CountWidth, FitsTheWidestCountWhole) {
  ResultList list;
  const std::vector<std::string>& counts = GetParam().counts;
  list.Fill(std::vector<std::string>(counts.size(), "phrase"), counts);
  const QFontMetrics metrics(list.font());
  const int insets = 4 * metrics.horizontalAdvance(QLatin1Char(' '));
  int widest = 10;
  for (const std::string& count : counts)
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(count)) + insets);
  EXPECT_EQ(list.CountColumnWidth(10), widest);
  EXPECT_EQ(list.CountColumnWidth(500), 500) << "never narrower than asked";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CountWidth,
    ::testing::Values(
        CountWidthCase{"Short", {"7", "4,331,234", "-", "12"}},
        CountWidthCase{"LongNumbers", Many(2000, "7", {{999, "4,331,234"}, {1500, "88,888"}})},
        CountWidthCase{"LongWithAWiderNumberOfFewerDigits",
                       Many(2000, "1111111", {{3, "8,888,888"}, {1999, "1.5"}})},
        CountWidthCase{"LongWithText", Many(2000, "123", {{1000, "about WWW"}, {7, "-"}})},
        CountWidthCase{"LongAllDashes", Many(2000, "-", {})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts::controls
