#include "controls/MessageBox.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QTimer>

namespace ts::controls {
namespace {

// A desktop whose theme puts pictures on dialog buttons, as many Linux desktops do.
class IconsOnButtons : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

struct Seen {
  QString title;
  QStringList buttons;
  int buttonsWithIcons = 0;
};

// Shows the real box; once it is up, notes what it shows and presses its first button.
Seen ShowAndAnswer(Buttons buttons) {
  Seen seen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll.stop();
    seen.title = box->windowTitle();
    for (QAbstractButton* button : box->buttons()) {
      seen.buttons << button->text();
      if (!button->icon().isNull()) ++seen.buttonsWithIcons;
    }
    box->buttons().front()->click();
  });
  poll.start(10);
  ShowMessage("Please enter an integer.", buttons);
  return seen;
}

TEST(MessageBoxTest, TitledWithTheProductAndNoPicturesOnTheButtons) {
  // The application's own style is kept aside (a style the application still owns would be
  // deleted) and put back afterwards.
  QStyle* own = QApplication::style();
  own->setParent(nullptr);
  QApplication::setStyle(new IconsOnButtons);
  for (Buttons buttons : {Buttons::Ok, Buttons::YesNoCancel}) {
    const Seen seen = ShowAndAnswer(buttons);
    EXPECT_EQ(seen.title, "Termscout");
    EXPECT_EQ(seen.buttons.size(), buttons == Buttons::Ok ? 1 : 3);
    EXPECT_EQ(seen.buttonsWithIcons, 0) << seen.buttons.join(", ").toStdString();
  }
  QApplication::setStyle(own);
}

}  // namespace
}  // namespace ts::controls
