#include "controls/TabPage.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/MessageBox.h"

namespace ts::controls {
namespace {

class CountingPage : public TabPage {
 public:
  CountingPage() : TabPage("Counting") {}
  int builds = 0;

 protected:
  void Build() override {
    ++builds;
    new QVBoxLayout(this);
  }
};

TEST(TabPageTest, BuildsOnceWhenFirstAskedTo) {
  CountingPage page;
  EXPECT_FALSE(page.IsBuilt());
  EXPECT_EQ(page.builds, 0) << "a page costs nothing until shown";
  page.EnsureBuilt();
  page.EnsureBuilt();
  EXPECT_TRUE(page.IsBuilt());
  EXPECT_EQ(page.builds, 1);
  EXPECT_EQ(page.Caption(), "Counting");
}

TEST(TabPageTest, IntegerFieldFailureKeepsTheValueAndSaysWhy) {
  std::vector<std::string> boxes;
  auto previous = SetMessageBoxHook([&](const MessageRequest& request) {
    boxes.push_back(request.text);
    EXPECT_EQ(request.icon, Icon::Warning);
    return Answer::Ok;
  });
  QLineEdit edit;
  struct Case {
    const char* typed;
    bool valid;
    int value;
  };
  for (Case c : {Case{"x1", false, 7}, Case{"", false, 7}, Case{" -42 ", true, -42},
                 Case{"5000", true, 5000}, Case{"12abc", false, 7}}) {
    int value = 7;
    boxes.clear();
    edit.setText(c.typed);
    EXPECT_EQ(ReadIntegerField(&edit, value), c.valid) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
    EXPECT_EQ(boxes, c.valid ? std::vector<std::string>{}
                             : std::vector<std::string>{"Please enter an integer."})
        << c.typed;
  }
  SetMessageBoxHook(previous);
}

}  // namespace
}  // namespace ts::controls
