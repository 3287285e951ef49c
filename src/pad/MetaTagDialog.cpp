#include "pad/MetaTagDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMimeData>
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

// A text without the breaks between the edit's lines.
QString WithoutLineBreaks(QString text) {
  text.remove(QChar::ParagraphSeparator);
  return text;
}

}  // namespace

void MetaTagEdit::SetTag(const QString& tag) {
  // A break after the first separator past every kLineLength characters; a line per entry
  // would take as long to build as the one line takes to lay out.
  constexpr qsizetype kLineLength = 1000;
  const QString separator = Q(kMetaSeparator);
  QString lines;
  lines.reserve(tag.size() + tag.size() / kLineLength + 1);
  qsizetype from = 0;
  for (qsizetype at; (at = tag.indexOf(separator, from + kLineLength)) >= 0;) {
    const qsizetype end = at + separator.size();
    lines.append(QStringView(tag).mid(from, end - from)).append(QLatin1Char('\n'));
    from = end;
  }
  lines.append(QStringView(tag).mid(from));
  setPlainText(lines);
}

QString MetaTagEdit::Tag() const {
  QTextCursor all(document());
  all.select(QTextCursor::Document);
  return WithoutLineBreaks(all.selectedText());
}

QMimeData* MetaTagEdit::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  data->setText(WithoutLineBreaks(textCursor().selectedText()));
  return data;
}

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
  m_edit = new MetaTagEdit(group);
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
  m_edit->SetTag(QString::fromStdString(metaText));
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
