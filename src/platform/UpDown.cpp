#include "platform/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Text.h"

namespace ts {

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (auto [button, arrow, delta] : {std::tuple{up_, Qt::UpArrow, 1},
                                      std::tuple{down_, Qt::DownArrow, -1}}) {
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(16, 11);
    layout->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, d = delta] { Step(d); });
  }
  up_->setObjectName("up");
  down_->setObjectName("down");
}

void CSpinButtonCtrl::SetBuddy(QLineEdit* edit) {
  if (buddy_) buddy_->removeEventFilter(this);
  buddy_ = edit;
  if (buddy_) buddy_->installEventFilter(this);
}

void CSpinButtonCtrl::SetRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  pos_ = std::clamp(pos_, std::min(lower, upper), std::max(lower, upper));
}

int CSpinButtonCtrl::GetPos() const {
  int value = 0;
  if (buddy_ && ParseInt(buddy_->text().toStdString(), value)) return value;
  return pos_;
}

void CSpinButtonCtrl::SetPos(int pos) {
  pos_ = std::clamp(pos, std::min(lower_, upper_), std::max(lower_, upper_));
  if (buddy_) buddy_->setText(QString::number(pos_));
}

void CSpinButtonCtrl::Step(int delta) {
  // A value typed outside the range comes back to its nearer end.
  const long long next = static_cast<long long>(GetPos()) + delta;
  SetPos(static_cast<int>(std::clamp<long long>(next, std::min(lower_, upper_),
                                                std::max(lower_, upper_))));
}

bool CSpinButtonCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buddy_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      Step(key->key() == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ts
