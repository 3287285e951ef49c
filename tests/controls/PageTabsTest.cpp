#include "controls/PageTabs.h"

#include <gtest/gtest.h>
#include <QEvent>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <map>

#include "controls/BoundedWidth.h"
#include "support/TestUtil.h"

namespace ts::controls {
namespace {

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
 public:
  void Watch(QWidget* widget) {
    widget->installEventFilter(this);
    paints[widget] = 0;
  }
  std::map<QObject*, int> paints;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints[watched];
    return false;
  }
};

class PageTabsTest : public ::testing::Test {
 protected:
  PageTabsTest() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(tabs);
    page = new QWidget;
    auto* rows = new QVBoxLayout(page);
    // As the pages' status lines: a text of any length fits the same room.
    status = new ElidedLabel(page);
    status->setText("Looking up server");
    other = new QLabel("Words", page);
    grower = new QWidget(page);
    rows->addWidget(other);
    rows->addWidget(grower, 1);
    rows->addWidget(status);
    tabs->addTab(page, "Page");
    tabs->addTab(new QWidget, "Other");
    window.resize(400, 300);
    window.show();
  }

  QWidget window;
  PageTabs* tabs = new PageTabs(&window);
  QWidget* page = nullptr;
  QLabel* status = nullptr;
  QLabel* other = nullptr;
  QWidget* grower = nullptr;
};

// A status line's new text asks for a new layout; QTabWidget would answer it by repainting the
// whole window, every widget of the page and the tab bar.
TEST_F(PageTabsTest, ANewTextRepaintsOnlyItsLabel) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  test::Pump(50);
  PaintCounter counter;
  counter.Watch(status);
  counter.Watch(other);
  counter.Watch(tabs->tabBar());
  for (const char* text : {"Connecting to server", "2048 bytes transferred", "Download complete"}) {
    status->setText(text);
    test::Pump(30);
  }
  EXPECT_GE(counter.paints[status], 1);
  EXPECT_EQ(counter.paints[other], 0);
  EXPECT_EQ(counter.paints[tabs->tabBar()], 0);
}

// A page that needs more room still gets it: the request goes on when the sizes change.
TEST_F(PageTabsTest, APageThatGrowsStillGrowsTheWindow) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  test::Pump(50);
  grower->setMinimumHeight(600);
  EXPECT_TRUE(test::WaitUntil([&] { return window.minimumSize().height() > 600; }));
  EXPECT_TRUE(test::WaitUntil([&] { return grower->height() >= 600; }));
}

}  // namespace
}  // namespace ts::controls
