#pragma once
// Pop-up menus: one table per menu (texts, order, separators, sub-menus), each item with the
// handler it runs. Tests install a hook that picks an item instead of showing the menu.
#include <QPoint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ts::controls {

struct MenuItem {
  std::string text;               // with "&" mnemonics; empty (and no sub-menu): separator
  std::function<void()> handler;  // run once the menu has closed
  std::vector<MenuItem> items;    // non-empty: a sub-menu
  bool enabled = true;
  bool isDefault = false;  // drawn bold
  static MenuItem Separator() { return {}; }
  bool IsSeparator() const { return text.empty() && items.empty(); }
};
using Menu = std::vector<MenuItem>;

// Shows the menu and runs the handler of the item chosen, if it is enabled.
void ShowPopupMenu(const Menu& menu, QPoint globalPos);

// The hook gets the menu as it would be shown and returns the item chosen (null: dismissed).
using MenuHook = std::function<const MenuItem*(const Menu& menu, QPoint globalPos)>;
MenuHook SetMenuHook(MenuHook hook);

// The item with this text, searched in sub-menus too; null when there is none.
const MenuItem* FindMenuItem(const Menu& menu, std::string_view text);

}  // namespace ts::controls
