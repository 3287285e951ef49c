#include "platform/Page.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/MessageBox.h"

namespace ts {

namespace {

class NumberPage : public CPropertyPage {
public:
  explicit NumberPage(std::string caption) : CPropertyPage(std::move(caption)) {}
  bool OnInitDialog() override {
    ++inits;
    return CPropertyPage::OnInitDialog();
  }
  bool OnSetActive() override {
    ++activations;
    return true;
  }
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 1000, value); }
  QLineEdit* Edit() const { return qobject_cast<QLineEdit*>(GetDlgItem(1000)); }
  int value = 7;
  int inits = 0;
  int activations = 0;

protected:
  void BuildControls(QWidget* page) override {
    auto* layout = new QVBoxLayout(page);
    auto* edit = new QLineEdit(page);
    layout->addWidget(edit);
    RegisterControl(1000, edit);
  }
};

struct PageTest : ::testing::Test {
  void SetUp() override {
    previous = SetMessageBoxResponder([this](const std::string& text, unsigned) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override { SetMessageBoxResponder(previous); }
  std::vector<std::string> boxes;
  MessageBoxResponder previous;
};

}  // namespace

TEST_F(PageTest, PagesComeIntoBeingWhenFirstShownAndOnlyOnce) {
  NumberPage a("A"), b("B");
  CPropertySheet sheet("Sheet");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  sheet.Create();
  EXPECT_TRUE(a.IsCreated());
  EXPECT_FALSE(b.IsCreated());
  EXPECT_EQ(a.Edit()->text(), "7") << "members into the controls at initialisation";
  ASSERT_TRUE(sheet.SetActivePage(1));
  ASSERT_TRUE(sheet.SetActivePage(0));
  ASSERT_TRUE(sheet.SetActivePage(1));
  EXPECT_EQ(a.inits, 1);
  EXPECT_EQ(b.inits, 1);
  EXPECT_EQ(b.activations, 2);
  EXPECT_EQ(sheet.GetTabText(1), "B");
}

TEST_F(PageTest, IntegerExchangeFailureKeepsTheValueAndRefusesToLeave) {
  NumberPage a("A"), b("B");
  CPropertySheet sheet("Sheet");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  sheet.Create();
  struct Case { const char* typed; bool valid; int value; };
  for (Case c : {Case{"x1", false, 7}, Case{"", false, 7}, Case{" -42 ", true, -42},
                 Case{"5000", true, 5000}}) {
    a.value = 7;
    boxes.clear();
    a.Edit()->setText(c.typed);
    EXPECT_EQ(a.UpdateData(true), c.valid) << c.typed;
    EXPECT_EQ(a.value, c.value) << c.typed;
    EXPECT_EQ(boxes.size(), c.valid ? 0u : 1u) << c.typed;
    if (!c.valid) {
      EXPECT_EQ(boxes[0], "Please enter an integer.");
    }
  }
  a.Edit()->setText("oops");
  boxes.clear();
  EXPECT_FALSE(sheet.SetActivePage(1));
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  EXPECT_EQ(sheet.Tabs()->currentIndex(), 0) << "the tab bar goes back too";
  EXPECT_FALSE(b.IsCreated());
  a.Edit()->setText("3");
  EXPECT_TRUE(sheet.SetActivePage(1));
  EXPECT_EQ(a.value, 3);
}

TEST_F(PageTest, UnhandledCommandsGoToTheActivePage) {
  struct CommandPage : NumberPage {
    using NumberPage::NumberPage;
    bool OnCommand(int id) override { return last = id, true; }
    int last = 0;
  } a("A");
  CPropertySheet sheet("Sheet");
  sheet.AddPage(&a);
  sheet.Create();
  EXPECT_EQ(sheet.WindowProc(WM_COMMAND, 32790, 0), 1);
  EXPECT_EQ(a.last, 32790);
}

}  // namespace ts
