#include "controls/PageTabs.h"

#include <QEvent>
#include <QTabBar>

namespace ts::controls {

PageTabs::PageTabs(QWidget* parent) : QTabWidget(parent) {}

bool PageTabs::event(QEvent* event) {
  // Hidden, QTabWidget only notes that it must lay out when shown.
  if (event->type() == QEvent::LayoutRequest && isVisible()) {
    const std::array<QSize, 3> hints{sizeHint(), minimumSizeHint(), tabBar()->sizeHint()};
    if (hints == m_laidOutFor) return QWidget::event(event);
    m_laidOutFor = hints;
  }
  return QTabWidget::event(event);
}

}  // namespace ts::controls
