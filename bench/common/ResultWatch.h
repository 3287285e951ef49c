#pragma once
// Enter to the result on screen: the moment a page's result stands in its widgets (listed),
// and the moment each widget that shows it has been painted while it does (shown).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

namespace ts::bench {

// Watches, from Enter on, for the moment the result stands in the page's widgets (listed) and
// for each widget that shows it to be painted while it does; and times the window's paints.
class ResultWatch : public QObject {
 public:
  struct Shows {
    QWidget* widget;
    std::function<bool()> done;  // the widget holds the result
  };

  ResultWatch(QWidget* window, std::function<bool()> listed, std::vector<Shows> shows)
      : m_window(window), m_listed(std::move(listed)), m_shows(std::move(shows)) {}

  struct Times {
    double listed = -1, shown = -1;
    double paintsBefore = 0;  // in the window's paints before the result was listed
  };

  // Runs enter, then the event loop until the result is listed and painted.
  Times Run(const std::function<void()>& enter, qint64 giveUpMs = 20000) {
    m_painted.assign(m_shows.size(), false);
    m_times = {};
    qApp->installEventFilter(this);
    m_timer.start();
    enter();
    while (m_timer.elapsed() < giveUpMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      Note();
      if (m_times.listed >= 0 &&
          std::all_of(m_painted.begin(), m_painted.end(), [](bool p) { return p; })) {
        m_times.shown = ElapsedMs();
        break;
      }
    }
    qApp->removeEventFilter(this);
    return m_times;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    Note();
    if (watched == m_window && event->type() == QEvent::UpdateRequest && !m_painting) {
      // The window paints everything that changed in this one event: it is handled here, as
      // it would be, with a clock around it.
      m_painting = true;
      const double start = ElapsedMs();
      static_cast<QObject*>(m_window)->event(event);
      if (m_times.listed < 0) m_times.paintsBefore += ElapsedMs() - start;
      m_painting = false;
      Note();
      return true;
    }
    if (event->type() == QEvent::Paint)
      for (std::size_t i = 0; i < m_shows.size(); ++i)
        if (watched == m_shows[i].widget && m_shows[i].done()) m_painted[i] = true;
    return false;
  }

 private:
  void Note() {
    if (m_times.listed < 0 && m_listed()) m_times.listed = ElapsedMs();
  }

  double ElapsedMs() const { return static_cast<double>(m_timer.nsecsElapsed()) / 1e6; }

  QWidget* m_window;
  bool m_painting = false;
  std::function<bool()> m_listed;
  std::vector<Shows> m_shows;
  std::vector<bool> m_painted;
  QElapsedTimer m_timer;
  Times m_times;
};

}  // namespace ts::bench
