#include "controls/CBigList.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "support/TestUtil.h"

namespace ts {
namespace {

// Stands for the main window: records what reaches it.
class MainWindowRecorder : public CWnd {
public:
  MainWindowRecorder() { AttachWindow(); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.emplace_back(message, wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<UINT, WPARAM>> messages;
};

class BigListTest : public ::testing::Test {
protected:
  void SetUp() override {
    list.resize(400, 200);
    list.SetColumnWidth(0, 60);
    list.SetColumnWidth(1, 200);
    list.SetColumnWidth(2, 60);
    list.SetMainWindow(main.GetSafeHwnd());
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
  MainWindowRecorder main;
  CBigList list;
};

TEST_F(BigListTest, CellTextsAndRowsBeyondTheArrays) {
  list.Fill({"digital camera", "lens"}, {"1,234", "-"});
  EXPECT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), "Words");
  const std::vector<std::vector<std::string>> rows{
      {"1", "digital camera", "1,234"}, {"2", "lens", "-"}, {"3", "", ""}};
  list.SetItemCount(3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(list.GetItemText(r, c), rows[r][c]) << r << c;
      EXPECT_EQ(list.model()->index(r, c).data().toString().toStdString(), rows[r][c]);
    }
  list.Empty();
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_TRUE(list.Words().empty());
}

TEST_F(BigListTest, CurrentRowIsLastPaintedHighlightedAndResetByFill) {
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

TEST_F(BigListTest, RowsAlternateFromRowZeroWhateverTheScroll) {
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

TEST_F(BigListTest, DoubleClickAnywherePostsLookupToMainWindow) {
  ShowFilled(2);
  for (const QPoint& at : {RowPoint(1), QPoint(20, list.viewport()->height() - 5)}) {
    main.messages.clear();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(test::WaitUntil([&] { return !main.messages.empty(); }));
    EXPECT_EQ(main.messages[0], std::make_pair(WM_LOOKUP_SELECTED, WPARAM{0}));
  }
  main.messages.clear();
  QTest::mouseDClick(list.viewport(), Qt::MiddleButton, {}, RowPoint(1));
  test::Pump(30);
  EXPECT_TRUE(main.messages.empty());
}

TEST_F(BigListTest, RightClickShowsMenuUngreyedAndPostsChoiceToMainWindow) {
  list.SetContextMenu({{41, "&One", {}}, MenuItem::Separator(), {42, "&Two", {}}});
  ShowFilled(2);
  std::vector<std::set<int>> greyed;
  MenuResponder old = SetMenuResponder([&](const MenuRequest& request) {
    greyed.push_back(request.disabled);
    return 42;
  });
  // Below the last row too.
  QTest::mouseClick(list.viewport(), Qt::RightButton, {}, QPoint(20, list.viewport()->height() - 5));
  QTest::mouseClick(list.viewport(), Qt::RightButton, {}, RowPoint(1));
  SetMenuResponder(old);
  ASSERT_EQ(greyed.size(), 2u);
  EXPECT_TRUE(greyed[0].empty() && greyed[1].empty());
  ASSERT_TRUE(test::WaitUntil([&] { return main.messages.size() == 2; }));
  EXPECT_EQ(main.messages[1], std::make_pair(WM_COMMAND, WPARAM{42}));
  // The click selected the row under the pointer first.
  EXPECT_TRUE(test::WaitUntil([&] { return list.CurrentRow() == 1; }));
}

TEST_F(BigListTest, LongTextEndsInEllipsisWithinItsCell) {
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

}  // namespace
}  // namespace ts
