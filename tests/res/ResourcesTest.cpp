#include "res/Resources.h"

#include <link.h>

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <string>

#include <gtest/gtest.h>

namespace ts {

namespace {

QImage Rgba(const QPixmap& pixmap) {
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int LoadedImagePlugins() {
  int count = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("/imageformats/") != std::string::npos) ++*static_cast<int*>(data);
        return 0;
      },
      &count);
  return count;
}

}  // namespace

TEST(ProgramIcon, EachRenderIsCompiledInAndShownAtItsSize) {
  const QIcon icon = ProgramIcon();
  for (int side : kProgramIconSizes) {
    SCOPED_TRACE(side);
    QImageReader reader(ProgramIconRender(side), "png");
    reader.setAutoDetectImageFormat(false);  // guessing would load the image plugins
    const QImage render = reader.read();
    ASSERT_FALSE(render.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(render.size(), QSize(side, side));
    EXPECT_TRUE(Rgba(icon.pixmap(side, side)) ==
                render.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
  // Served at any side, like a scalable icon.
  EXPECT_TRUE(icon.availableSizes().isEmpty());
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

TEST(ProgramIcon, IsReadWithoutLoadingImagePlugins) {
  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.pixmap(48, 48).isNull());
  ASSERT_FALSE(icon.pixmap(300, 300).isNull());
  EXPECT_EQ(LoadedImagePlugins(), 0);
}

}  // namespace ts
