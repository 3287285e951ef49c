#include "controls/TabPage.h"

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
