#include "res/Resources.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <map>

// Q_INIT_RESOURCE must be used outside a namespace.
static void InitTermscoutResources() { Q_INIT_RESOURCE(termscout); }

namespace ts {

namespace {

// The icon from its PNG renders, each read when a size first needs it. QIcon's own file
// loading guesses the format (see ReadPng), and the SVG would bring in Qt SVG; a start that
// shows no icon (offscreen) reads none. Every mode looks the same.
class ProgramIconEngine : public QIconEngine {
public:
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = Side(size);
    if (side <= 0) return {};
    // The smallest render at least as large, brought down to the side asked for.
    const auto* render = std::lower_bound(kProgramIconSizes.begin(), kProgramIconSizes.end(), side);
    const QPixmap& read =
        Read(render == kProgramIconSizes.end() ? kProgramIconSizes.back() : *render);
    if (read.isNull() || read.width() == side) return read;
    return read.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::max(Side(size), 0);
    return {side, side};
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QPixmap drawn = pixmap(rect.size(), mode, state);
    QRect target(QPoint(), drawn.size());
    target.moveCenter(rect.center());
    painter->drawPixmap(target, drawn);
  }

  // Any side is served, as by a scalable icon, so a platform asks for the sides it would ask
  // of one (X11's window icon: 16, 32, 64 and 128) rather than for every render.
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {}; }

  QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
  QString key() const override { return QStringLiteral("ProgramIconEngine"); }

private:
  // Square renders, never larger than the largest.
  static int Side(const QSize& size) {
    return std::min({size.width(), size.height(), kProgramIconSizes.back()});
  }

  const QPixmap& Read(int side) {
    auto found = m_read.find(side);
    if (found != m_read.end()) return found->second;
    return m_read.emplace(side, ReadPng(ProgramIconRender(side))).first->second;
  }

  std::map<int, QPixmap> m_read;
};

}  // namespace

void InitResources() {
  static const bool done = (InitTermscoutResources(), true);
  (void)done;
}

QPixmap ReadPng(const QString& path) {
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

QString ProgramIconRender(int side) {
  return QStringLiteral(":/termscout/icons/termscout-%1.png").arg(side);
}

QIcon ProgramIcon() {
  InitResources();
  return QIcon(new ProgramIconEngine);
}

}  // namespace ts
