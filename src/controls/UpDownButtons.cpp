#include "controls/UpDownButtons.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Text.h"

namespace ts::controls {

UpDownButtons::UpDownButtons(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (auto [button, arrow, delta] :
       {std::tuple{m_up, Qt::UpArrow, 1}, std::tuple{m_down, Qt::DownArrow, -1}}) {
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(16, 11);
    layout->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, d = delta] { Step(d); });
  }
  m_up->setObjectName("up");
  m_down->setObjectName("down");
}

void UpDownButtons::SetBuddy(QLineEdit* edit) {
  if (m_buddy) m_buddy->removeEventFilter(this);
  m_buddy = edit;
  if (m_buddy) m_buddy->installEventFilter(this);
}

void UpDownButtons::SetRange(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
  m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
}

int UpDownButtons::GetPos() const {
  int value = 0;
  if (m_buddy && core::ParseInt(m_buddy->text().toStdString(), value)) return value;
  return m_pos;
}

void UpDownButtons::SetPos(int pos) {
  m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
  if (m_buddy) m_buddy->setText(QString::number(m_pos));
}

void UpDownButtons::Step(int delta) {
  // A value typed outside the range comes back to its nearer end.
  const long long next = static_cast<long long>(GetPos()) + delta;
  SetPos(static_cast<int>(
      std::clamp<long long>(next, std::min(m_lower, m_upper), std::max(m_lower, m_upper))));
}

bool UpDownButtons::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_buddy && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      Step(key->key() == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ts::controls
