#include "res/Resources.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <string>

#include <gtest/gtest.h>

namespace ts::res {

namespace {

QImage Rgba(const QPixmap& pixmap) {
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

TEST(ProgramIcon, EachRenderIsCompiledInAndShownAtItsSize) {
  const QIcon icon = ProgramIcon();
  for (int side : kProgramIconSizes) {
    SCOPED_TRACE(side);
    QImageReader reader(ProgramIconRender(side));
    const QImage render = reader.read();
    ASSERT_FALSE(render.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(render.size(), QSize(side, side));
    EXPECT_TRUE(Rgba(icon.pixmap(side, side)) ==
                render.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
  // Every render is offered: X11 takes the window icon's sizes from this list.
  QList<QSize> sizes;
  for (int side : kProgramIconSizes) sizes.append(QSize(side, side));
  EXPECT_EQ(icon.availableSizes(), sizes);
}

TEST(ProgramIcon, OtherSizesComeFromTheNextLargerRenderAndNeverExceedTheLargest) {
  const QIcon icon = ProgramIcon();
  const struct {
    QSize asked;
    QSize shown;
  } cases[] = {
      {{40, 40}, {40, 40}}, {{20, 30}, {20, 20}}, {{300, 300}, {256, 256}}, {{0, 0}, {0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.asked.width()) + "x" + std::to_string(c.asked.height()));
    EXPECT_EQ(icon.actualSize(c.asked), c.shown);
    const QPixmap shown = icon.pixmap(c.asked);
    EXPECT_EQ(shown.size(), c.shown);
    if (!c.shown.isEmpty()) {
      // Not an empty square: the icon's middle is drawn.
      EXPECT_GT(qAlpha(shown.toImage().pixel(c.shown.width() / 2, c.shown.height() / 2)), 0);
    }
  }
}

}  // namespace ts::res
