#pragma once
// Benchmark-only hook: when the first top-level window has been painted, prints the
// monotonic clock and the peak resident memory, then ends the process at once.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace ts::bench {

// Peak resident set in KiB, from the kernel's own count.
inline long PeakResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

inline long long MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

class FirstPaint : public QObject {
public:
  FirstPaint() { qApp->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!m_seen && event->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->isWindow()) {
        m_seen = true;
        // The rest of the window is painted in the same pass; report right after it.
        QTimer::singleShot(0, [] {
          std::printf("painted %lld %ld\n", MonotonicNs(), PeakResidentKib());
          std::fflush(stdout);
          _exit(0);
        });
      }
    }
    return false;
  }

private:
  bool m_seen = false;
};

}  // namespace ts::bench
