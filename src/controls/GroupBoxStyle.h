#pragma once
// Fusion with its group box frame drawn from a frame image read once. Fusion itself loads the
// frame image at every paint through Qt's image format detection, which at the first paint loads
// every image plugin on the machine (and Qt SVG with one of them) only to ask whether it reads
// PNG. The frame, its image and its place are Fusion's own; the rest is Fusion unchanged.
#include <QPixmap>
#include <QProxyStyle>

namespace ts {

class GroupBoxStyle : public QProxyStyle {
public:
  GroupBoxStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
  const QPixmap m_frame;
};

// Puts GroupBoxStyle in place when the application is drawn by Fusion; any other style (a
// desktop theme's, or one asked for with -style) is left alone.
void UseGroupBoxStyle();

}  // namespace ts
