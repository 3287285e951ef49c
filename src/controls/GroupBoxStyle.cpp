#include "controls/GroupBoxStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QStyleOption>
#include <qdrawutil.h>

#include "res/Resources.h"

namespace ts {

namespace {

constexpr const char* kFusion = "fusion";
constexpr const char* kFrameImage =
    ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";
// Fusion's frame: the image's corners keep 6 pixels, and the frame starts 3 pixels below
// the title line (or below the top when there is no title nor check box).
constexpr QMargins kFrameCorners{6, 6, 6, 6};
constexpr int kFrameTopGap = 3;

}  // namespace

GroupBoxStyle::GroupBoxStyle() : QProxyStyle(kFusion), m_frame(ReadPng(kFrameImage)) {}

void GroupBoxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
  // Should a later Qt move the image, Fusion draws its frame itself.
  if (element != PE_FrameGroupBox || m_frame.isNull()) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  const auto* box = qobject_cast<const QGroupBox*>(widget);
  const bool bare = box && !box->isCheckable() && box->title().isEmpty();
  const int titleLine =
      bare ? 0 : qMax(pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height());
  qDrawBorderPixmap(painter, option->rect.adjusted(0, titleLine + kFrameTopGap, 0, 0),
                    kFrameCorners, m_frame);
}

void UseGroupBoxStyle() {
  if (QApplication::style()->name().compare(kFusion, Qt::CaseInsensitive) == 0)
    QApplication::setStyle(new GroupBoxStyle);
}

}  // namespace ts
