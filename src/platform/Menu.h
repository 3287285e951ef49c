#pragma once
// Pop-up menus: one table per menu (ids, texts, order, separators, sub-menus), shown with
// TrackPopupMenu. Tests install a responder that picks an item instead of showing the menu.
#include <QPoint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ts {

struct MenuItem {
  int id = 0;                   // 0 with empty text: separator
  std::string text;             // with "&" mnemonics
  std::vector<MenuItem> items;  // non-empty: a sub-menu
  static MenuItem Separator() { return {}; }
  bool IsSeparator() const { return id == 0 && text.empty() && items.empty(); }
};
using MenuDef = std::vector<MenuItem>;

struct MenuRequest {
  const MenuDef& menu;
  std::set<int> disabled;  // greyed ids
  int defaultId;           // drawn bold; 0 for none
  QPoint position;         // global (screen) coordinates
};

// Shows the menu and returns the chosen id, or 0 when the menu was dismissed.
int TrackPopupMenu(const MenuDef& menu, QPoint globalPos, const std::set<int>& disabled = {},
                   int defaultId = 0);

using MenuResponder = std::function<int(const MenuRequest&)>;
MenuResponder SetMenuResponder(MenuResponder responder);

// Every id of the menu and its sub-menus, in order.
std::vector<int> MenuIds(const MenuDef& menu);

}  // namespace ts
