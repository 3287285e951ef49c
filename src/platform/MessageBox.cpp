#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/Messages.h"
#include "core/ProgramDir.h"

namespace ts {

static MessageBoxResponder& Responder() {
  static MessageBoxResponder responder;
  return responder;
}

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
  MessageBoxResponder old = std::move(Responder());
  Responder() = std::move(responder);
  return old;
}

int AfxMessageBox(const std::string& text, unsigned type) {
  if (Responder()) return Responder()(text, type);
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(QString::fromStdString(GetApplicationName()));
  box.setText(QString::fromStdString(text));
  box.setIcon((type & 0xF0) == MB_ICONEXCLAMATION ? QMessageBox::Warning
                                                  : QMessageBox::Information);
  if ((type & 0xF) == MB_YESNOCANCEL) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return IDOK;
  }
}

}  // namespace ts
