#include "controls/PopupMenu.h"

#include <gtest/gtest.h>

namespace ts::controls {
namespace {

struct PopupMenuTest : ::testing::Test {
  void TearDown() override { SetMenuHook(nullptr); }
  Menu MakeMenu() {
    MenuItem sub;
    sub.text = "Sort";
    sub.items = {Item("&Site wise"), Item("&Rank Wise")};
    Menu menu = {Item("&One"), MenuItem::Separator(), sub, Item("&Greyed")};
    menu[3].enabled = false;
    return menu;
  }
  MenuItem Item(const char* text) {
    MenuItem item;
    item.text = text;
    item.handler = [this, text] { ran.push_back(text); };
    return item;
  }
  std::vector<std::string> ran;
};

TEST_F(PopupMenuTest, TheChosenItemsHandlerRunsAndNothingElse) {
  struct Case {
    const char* chosen;
    std::vector<std::string> ran;
  };
  for (const Case& c : {Case{"&One", {"&One"}}, Case{"&Rank Wise", {"&Rank Wise"}},
                        Case{"&Greyed", {}}, Case{nullptr, {}}}) {
    ran.clear();
    SetMenuHook([&](const Menu& menu, QPoint) {
      return c.chosen ? FindMenuItem(menu, c.chosen) : nullptr;
    });
    ShowPopupMenu(MakeMenu(), QPoint(10, 10));
    EXPECT_EQ(ran, c.ran) << (c.chosen ? c.chosen : "dismissed");
  }
}

TEST_F(PopupMenuTest, FindLooksIntoSubMenusButNotAtThem) {
  const Menu menu = MakeMenu();
  EXPECT_EQ(FindMenuItem(menu, "&Site wise"), &menu[2].items[0]);
  EXPECT_EQ(FindMenuItem(menu, "Sort"), nullptr);
  EXPECT_EQ(FindMenuItem(menu, "&Missing"), nullptr);
  EXPECT_TRUE(menu[1].IsSeparator());
  EXPECT_FALSE(menu[2].IsSeparator());
}

}  // namespace
}  // namespace ts::controls
