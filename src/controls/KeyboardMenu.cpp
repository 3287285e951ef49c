#include "controls/KeyboardMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace ts::controls {

namespace {

constexpr const char* kFilterName = "Shift+F10 context menus";

class ShiftF10Filter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isEnabled()) return false;
    // Where the window system puts the Menu key's event: the text cursor or current item.
    const QPoint at = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at),
                           key->modifiers());
    QCoreApplication::sendEvent(widget, &menu);
    return true;
  }
};

}  // namespace

void OpenContextMenusWithShiftF10() {
  QCoreApplication* app = QCoreApplication::instance();
  const QString name = QString::fromLatin1(kFilterName);
  if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* filter = new ShiftF10Filter(app);
  filter->setObjectName(name);
  app->installEventFilter(filter);
}

}  // namespace ts::controls
