#include "controls/MessageBox.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QTest>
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

// The real box at Quit with files unsaved: only "Quit without saving" gives up; Escape and the
// default button try again.
TEST(MessageBoxTest, TryAgainOrQuitLosesNothingUnlessTold) {
  struct Case {
    const char* press;  // a button's text, or null for Escape
    Answer answer;
  };
  const Case cases[] = {{kTryAgainButton, Answer::TryAgain},
                        {kQuitWithoutSavingButton, Answer::QuitWithoutSaving},
                        {nullptr, Answer::TryAgain}};
  for (const Case& c : cases) {
    QStringList shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      poll.stop();
      for (QAbstractButton* button : box->buttons()) {
        shown << button->text();
        if (c.press && button->text() == QLatin1String(c.press)) button->click();
      }
      if (!c.press) QTest::keyClick(box, Qt::Key_Escape);
    });
    poll.start(10);
    EXPECT_EQ(ShowMessage("Could not save.", Buttons::TryAgainOrQuit, Icon::Warning), c.answer)
        << (c.press ? c.press : "Escape");
    shown.sort();
    EXPECT_EQ(shown, (QStringList{kQuitWithoutSavingButton, kTryAgainButton}));
  }
}

}  // namespace
}  // namespace ts::controls
