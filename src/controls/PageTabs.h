#pragma once
// The main window's tab widget. A QTabWidget answers every layout request of its pages by
// laying out its tab bar and pages again and repainting itself whole, and a page asks for one
// whenever a label or button on it changes its text. Here a request is passed on only when
// the sizes the tab widget lays out by have changed; otherwise nothing would move, and the
// page repaints just the widgets that changed.
#include <QSize>
#include <QTabWidget>
#include <array>

namespace ts::controls {

class PageTabs : public QTabWidget {
  Q_OBJECT

 public:
  explicit PageTabs(QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;

 private:
  // Its own size hints and the tab bar's, when a request was last passed on.
  std::array<QSize, 3> m_laidOutFor;
};

}  // namespace ts::controls
