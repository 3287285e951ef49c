#include "controls/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "core/AppInfo.h"

namespace ts::controls {

static MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

Answer ShowMessage(const std::string& text, Buttons buttons, Icon icon) {
  if (Hook()) return Hook()(MessageRequest{text, buttons, icon});
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(QString::fromLatin1(core::kProductName));
  box.setText(QString::fromStdString(text));
  box.setIcon(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Information);
  QPushButton* tryAgain = nullptr;
  QPushButton* quit = nullptr;
  if (buttons == Buttons::YesNoCancel) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
  } else if (buttons == Buttons::TryAgainOrQuit) {
    tryAgain = box.addButton(QString::fromLatin1(kTryAgainButton), QMessageBox::AcceptRole);
    quit =
        box.addButton(QString::fromLatin1(kQuitWithoutSavingButton), QMessageBox::DestructiveRole);
    box.setDefaultButton(tryAgain);
    box.setEscapeButton(tryAgain);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  // Without an icon theme Qt puts its fallback pictures on the buttons; the words are enough.
  for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
  const int result = box.exec();
  if (buttons == Buttons::TryAgainOrQuit)
    return box.clickedButton() == quit ? Answer::QuitWithoutSaving : Answer::TryAgain;
  switch (result) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return Answer::Ok;
  }
}

}  // namespace ts::controls
