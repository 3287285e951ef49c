#include "pad/MetaTagDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "core/Text.h"
#include "pad/Constants.h"

namespace ts::pad {

namespace {

MetaTagDialogHook& Hook() {
  static MetaTagDialogHook hook;
  return hook;
}

using core::Q;

}  // namespace

MetaTagDialogHook SetMetaTagDialogHook(MetaTagDialogHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

MetaTagDialog::MetaTagDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Q(kMetaCaption));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);

  auto* group = new QGroupBox(Q(kMetaGroupText), this);
  // A long tag wraps, so all of it is in view; the user may trim it before copying.
  m_edit = new QPlainTextEdit(group);
  m_edit->setTabChangesFocus(true);
  m_edit->setMinimumSize(360, 120);
  m_ok = new QPushButton(Q(kOkButton), group);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  auto* inner = new QVBoxLayout(group);
  inner->addWidget(m_edit);
  inner->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group);
}

int MetaTagDialog::Run(const std::string& metaText) {
  m_edit->setPlainText(QString::fromStdString(metaText));
  // All selected for copying, with the tag's start in view.
  QTextCursor cursor = m_edit->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
  m_edit->setTextCursor(cursor);
  m_edit->setFocus();
  if (Hook()) return Hook()(*this);
  return exec();
}

}  // namespace ts::pad
