#include "pad/CMetaDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pad/Constants.h"

namespace ts::pad {

namespace {

MetaDlgResponder& Responder() {
  static MetaDlgResponder responder;
  return responder;
}

QString Q(const char* text) { return QString::fromUtf8(text); }

}  // namespace

MetaDlgResponder SetMetaDlgResponder(MetaDlgResponder responder) {
  MetaDlgResponder previous = std::move(Responder());
  Responder() = std::move(responder);
  return previous;
}

CMetaDlg::CMetaDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Q(kMetaCaption));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);

  auto* group = new QGroupBox(Q(kMetaGroupText), this);
  edit_ = new QLineEdit(group);
  edit_->setProperty("controlId", IDC_META_TEXT);
  edit_->setMinimumWidth(360);
  auto* ok = new QPushButton(Q(kOkButton), group);
  ok->setProperty("controlId", 1);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  auto* inner = new QVBoxLayout(group);
  inner->addWidget(edit_);
  inner->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group);
}

int CMetaDlg::DoModal() {
  edit_->setText(QString::fromStdString(m_metaText));
  // All selected for copying, with the tag's start in view.
  const int length = static_cast<int>(edit_->text().size());
  edit_->setSelection(length, -length);
  edit_->setFocus();
  if (Responder()) return Responder()(*this);
  return exec();
}

void CMetaDlg::OnOk() {
  m_metaText = edit_->text().toStdString();
  accept();
}

}  // namespace ts::pad
