#pragma once
// An up-down control attached to an edit: its arrows (and the Up/Down keys in the edit) set
// the edit's number within a range, written without thousands separators. The edit itself
// accepts any text, so the page decides what is valid.
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace ts::controls {

class UpDownButtons : public QWidget {
 public:
  explicit UpDownButtons(QWidget* parent = nullptr);

  void SetBuddy(QLineEdit* edit);
  void SetRange(int lower, int upper);
  int GetLower() const { return m_lower; }
  int GetUpper() const { return m_upper; }
  // The edit's number when it holds one, else the last position set.
  int GetPos() const;
  void SetPos(int pos);
  // One arrow step: +1 up, -1 down; stops at the ends of the range.
  void Step(int delta);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* m_buddy = nullptr;
  QToolButton* m_up;
  QToolButton* m_down;
  int m_lower = 0;
  int m_upper = 100;
  int m_pos = 0;
};

}  // namespace ts::controls
