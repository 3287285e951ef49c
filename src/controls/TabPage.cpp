#include "controls/TabPage.h"

#include <QLabel>
#include <QLineEdit>

#include "controls/MessageBox.h"
#include "core/Text.h"

namespace ts::controls {

TabPage::TabPage(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {
  setObjectName(caption);
}

void TabPage::EnsureBuilt() {
  if (m_built) return;
  m_built = true;
  Build();
}

QLabel* TabPage::NewHelpNote(QWidget* parent) {
  auto* note = new QLabel(parent);
  note->setTextFormat(Qt::RichText);
  note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  connect(note, &QLabel::linkActivated, this, &TabPage::helpRequested);
  return note;
}

void TabPage::SetHelpNote(QLabel* note, const std::string& text) {
  const QString plain = QString::fromStdString(text);
  const qsizetype at = plain.lastIndexOf(QStringLiteral("Help: "));
  if (at < 0) {
    note->setText(plain.toHtmlEscaped());
    return;
  }
  const QString section = plain.mid(at + 6);
  note->setText(plain.left(at).toHtmlEscaped() + QStringLiteral("<a href=\"") +
                section.toLower().toHtmlEscaped() + QStringLiteral("\">") +
                plain.mid(at).toHtmlEscaped() + QStringLiteral("</a>"));
}

bool ReadIntegerField(QLineEdit* edit, int& value) {
  int parsed = 0;
  if (!core::ParseInt(edit->text().toStdString(), parsed)) {
    ShowWarning(kEnterIntegerMessage);
    edit->setFocus();
    return false;
  }
  value = parsed;
  return true;
}

}  // namespace ts::controls
