#pragma once
// Widgets whose width never follows their text. A keyword, a site or a count can be as long
// as the user types or a page sends, and a widget that asks for room for all of it would
// push the window off the screen for good.
#include <QLabel>

class QComboBox;

namespace ts::controls {

// A one-line plain-text label that takes the width its layout gives it and cuts its text
// there with an ellipsis. text() stays the whole text, and a cut text is its tooltip.
class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;
  // The text does not fit the label's width.
  bool IsCut() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect TextArea() const;
};

// The drop-down's width comes from a fixed number of characters, never from its entries or
// its text; the layout may widen it.
inline constexpr int kDropDownChars = 20;
void BoundDropDown(QComboBox* box);

}  // namespace ts::controls
