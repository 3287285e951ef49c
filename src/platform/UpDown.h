#pragma once
// An up-down control attached to an edit: its arrows (and the Up/Down keys in the edit) set
// the edit's number within a range, written without thousands separators. The edit itself
// accepts any text, so a page's data exchange decides what is valid.
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace ts {

class CSpinButtonCtrl : public QWidget {
public:
  explicit CSpinButtonCtrl(QWidget* parent = nullptr);

  void SetBuddy(QLineEdit* edit);
  void SetRange(int lower, int upper);
  int GetLower() const { return lower_; }
  int GetUpper() const { return upper_; }
  // The edit's number when it holds one, else the last position set.
  int GetPos() const;
  void SetPos(int pos);
  // One arrow step: +1 up, -1 down; stops at the ends of the range.
  void Step(int delta);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLineEdit* buddy_ = nullptr;
  QToolButton* up_;
  QToolButton* down_;
  int lower_ = 0;
  int upper_ = 100;
  int pos_ = 0;
};

}  // namespace ts
