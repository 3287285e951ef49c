// A cut status line still tells the whole text: as its tooltip.
#include "controls/BoundedWidth.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

#include "support/TestUtil.h"

namespace ts::controls {
namespace {

// What the label's tooltip shows after the pointer rested on it; empty when none shows.
QString ToolTipOf(ElidedLabel& label) {
  QHelpEvent rest(QEvent::ToolTip, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&label, &rest);
  const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
  QToolTip::hideText();
  return shown;
}

TEST(ElidedLabel, ACutTextIsItsTooltipAndAWholeOneIsNot) {
  const QString reason =
      "The Lycos tool seems to be down! Could not resolve the server's name <b>search.lycos</b>: "
      "check the network or the proxy settings.";
  const struct {
    const char* what;
    int width;
    bool cut;
  } cases[] = {{"narrow", 120, true}, {"wide enough", 2000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ElidedLabel label;
    label.setText(reason);
    label.resize(c.width, 30);
    label.show();
    test::Pump(5);
    EXPECT_EQ(label.IsCut(), c.cut);
    const QString tip = ToolTipOf(label);
    if (c.cut) {
      // Shown as plain text: a page's markup is not rendered.
      EXPECT_TRUE(tip.contains("&lt;b&gt;search.lycos&lt;/b&gt;")) << tip.toStdString();
      EXPECT_TRUE(tip.contains("check the network or the proxy settings.")) << tip.toStdString();
    } else {
      EXPECT_TRUE(tip.isEmpty()) << tip.toStdString();
    }
  }
}

}  // namespace
}  // namespace ts::controls
