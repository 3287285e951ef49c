#include "controls/PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <utility>

namespace ts::controls {

static MenuHook& Hook() {
  static MenuHook hook;
  return hook;
}

MenuHook SetMenuHook(MenuHook hook) { return std::exchange(Hook(), std::move(hook)); }

static void Fill(QMenu& menu, const Menu& def,
                 std::vector<std::pair<QAction*, const MenuItem*>>& actions) {
  for (const MenuItem& item : def) {
    if (item.IsSeparator()) {
      menu.addSeparator();
    } else if (!item.items.empty()) {
      Fill(*menu.addMenu(QString::fromStdString(item.text)), item.items, actions);
    } else {
      QAction* action = menu.addAction(QString::fromStdString(item.text));
      action->setEnabled(item.enabled);
      if (item.isDefault) {
        QFont font = action->font();
        font.setBold(true);
        action->setFont(font);
        menu.setDefaultAction(action);
      }
      actions.emplace_back(action, &item);
    }
  }
}

void ShowPopupMenu(const Menu& menu, QPoint globalPos) {
  const MenuItem* chosen = nullptr;
  if (Hook()) {
    chosen = Hook()(menu, globalPos);
  } else {
    QMenu popup;
    std::vector<std::pair<QAction*, const MenuItem*>> actions;
    Fill(popup, menu, actions);
    const QAction* picked = popup.exec(globalPos);
    for (const auto& [action, item] : actions)
      if (action == picked) chosen = item;
  }
  if (chosen && chosen->enabled && chosen->handler) chosen->handler();
}

const MenuItem* FindMenuItem(const Menu& menu, std::string_view text) {
  for (const MenuItem& item : menu) {
    if (item.items.empty() && item.text == text) return &item;
    if (const MenuItem* found = FindMenuItem(item.items, text)) return found;
  }
  return nullptr;
}

}  // namespace ts::controls
