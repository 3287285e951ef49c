// How the main window treats its pages: built when first shown and only once, entered each
// time, and a page that refuses to be left keeps its tab.
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "app/ShellFixtures.h"
#include "app/TrayIcon.h"
#include "controls/MessageBox.h"
#include "controls/TabPage.h"
#include "support/TestUtil.h"

namespace ts::app {

namespace {

// A page with one integer field that must hold an integer when the tab is left.
class NumberPage : public controls::TabPage {
 public:
  explicit NumberPage(const QString& caption) : TabPage(caption) {}
  void Enter() override { ++entries; }
  bool Leave() override { return controls::ReadIntegerField(m_edit, value); }
  QLineEdit* Edit() const { return m_edit; }
  int value = 7;
  int builds = 0;
  int entries = 0;

 protected:
  void Build() override {
    ++builds;
    auto* layout = new QVBoxLayout(this);
    m_edit = new QLineEdit(QString::number(value), this);
    layout->addWidget(m_edit);
  }

 private:
  QLineEdit* m_edit = nullptr;
};

struct MainWindowPagesTest : ::testing::Test {
  void SetUp() override {
    previous = controls::SetMessageBoxHook([this](const controls::MessageRequest& request) {
      boxes.push_back(request.text);
      return controls::Answer::Ok;
    });
    window = std::make_unique<MainWindow>(profile, data.path(), tray);
    a = new NumberPage("A");
    b = new NumberPage("B");
    window->AddPage(a);
    window->AddPage(b);
    window->Create();
    first = window->PageIndex(a);
  }
  void TearDown() override {
    window.reset();
    controls::SetMessageBoxHook(previous);
  }
  std::vector<std::string> boxes;
  controls::MessageBoxHook previous;
  core::MemoryProfileStore profile;
  test::TempDataDir data;
  test::FakeTrayShell shell;
  TrayIcon tray{shell};
  std::unique_ptr<MainWindow> window;
  NumberPage* a = nullptr;
  NumberPage* b = nullptr;
  int first = -1;
};

}  // namespace

TEST_F(MainWindowPagesTest, PagesAreBuiltWhenFirstShownAndOnlyOnce) {
  EXPECT_FALSE(a->IsBuilt());
  EXPECT_FALSE(b->IsBuilt());
  ASSERT_TRUE(window->SetActivePage(a));
  EXPECT_EQ(a->Edit()->text(), "7");
  EXPECT_FALSE(b->IsBuilt());
  ASSERT_TRUE(window->SetActivePage(b));
  ASSERT_TRUE(window->SetActivePage(a));
  ASSERT_TRUE(window->SetActivePage(b));
  EXPECT_EQ(a->builds, 1);
  EXPECT_EQ(b->builds, 1);
  EXPECT_EQ(b->entries, 2);
  EXPECT_EQ(window->TabText(first + 1), "B");
}

TEST_F(MainWindowPagesTest, APageThatRefusesToBeLeftKeepsItsTab) {
  ASSERT_TRUE(window->SetActivePage(a));
  a->Edit()->setText("oops");
  boxes.clear();
  EXPECT_FALSE(window->SetActivePage(b));
  EXPECT_EQ(boxes, std::vector<std::string>{"Please enter an integer."});
  EXPECT_EQ(window->ActivePage(), a);
  EXPECT_EQ(window->Tabs()->currentIndex(), first) << "the tab bar goes back too";
  EXPECT_FALSE(b->IsBuilt());
  a->Edit()->setText("3");
  EXPECT_TRUE(window->SetActivePage(b));
  EXPECT_EQ(a->value, 3);
}

}  // namespace ts::app
