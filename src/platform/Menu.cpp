#include "platform/Menu.h"

#include <QAction>
#include <QMenu>

namespace ts {

static MenuResponder& Responder() {
  static MenuResponder responder;
  return responder;
}

MenuResponder SetMenuResponder(MenuResponder responder) {
  MenuResponder old = std::move(Responder());
  Responder() = std::move(responder);
  return old;
}

static void Fill(QMenu& menu, const MenuDef& def, const std::set<int>& disabled, int defaultId) {
  for (const MenuItem& item : def) {
    if (item.IsSeparator()) {
      menu.addSeparator();
    } else if (!item.items.empty()) {
      QMenu* sub = menu.addMenu(QString::fromStdString(item.text));
      Fill(*sub, item.items, disabled, defaultId);
    } else {
      QAction* action = menu.addAction(QString::fromStdString(item.text));
      action->setData(item.id);
      action->setEnabled(disabled.count(item.id) == 0);
      if (item.id == defaultId) {
        QFont font = action->font();
        font.setBold(true);
        action->setFont(font);
        menu.setDefaultAction(action);
      }
    }
  }
}

int TrackPopupMenu(const MenuDef& def, QPoint globalPos, const std::set<int>& disabled,
                   int defaultId) {
  if (Responder()) return Responder()(MenuRequest{def, disabled, defaultId, globalPos});
  QMenu menu;
  Fill(menu, def, disabled, defaultId);
  QAction* chosen = menu.exec(globalPos);
  return chosen ? chosen->data().toInt() : 0;
}

std::vector<int> MenuIds(const MenuDef& def) {
  std::vector<int> ids;
  for (const MenuItem& item : def) {
    if (!item.items.empty()) {
      std::vector<int> sub = MenuIds(item.items);
      ids.insert(ids.end(), sub.begin(), sub.end());
    } else if (!item.IsSeparator()) {
      ids.push_back(item.id);
    }
  }
  return ids;
}

}  // namespace ts
