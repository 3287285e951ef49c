#pragma once
// Benchmark-only hook: when the first top-level window has been painted, prints the
// monotonic clock and the peak resident memory, then closes that window as its user would, so
// the program ends as it normally does (its lock file gone) and the next start is an ordinary
// one. Asked to wait for libcurl, it reads the memory once libcurl is loaded, as it is in a
// user's process.
#include <link.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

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

// Whether libcurl is mapped into this process.
inline bool CurlLoaded() {
  bool found = false;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name && std::string(info->dlpi_name).find("libcurl") != std::string::npos)
          *static_cast<bool*>(data) = true;
        return 0;
      },
      &found);
  return found;
}

class FirstPaint : public QObject {
 public:
  explicit FirstPaint(bool waitForCurl = false) : m_waitForCurl(waitForCurl) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!m_seen && event->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->isWindow()) {
        m_seen = true;
        m_window = widget;
        // The rest of the window is painted in the same pass; report right after it.
        QTimer::singleShot(0, [this] {
          m_painted = MonotonicNs();
          ReportWhenReady();
        });
      }
    }
    return false;
  }

 private:
  void ReportWhenReady() {
    // libcurl that does not come within two seconds reports no memory figure (-1).
    const bool waited = MonotonicNs() - m_painted > 2000000000LL;
    if (m_waitForCurl && !CurlLoaded() && !waited) {
      QTimer::singleShot(1, [this] { ReportWhenReady(); });
      return;
    }
    std::printf("painted %lld %ld\n", m_painted,
                m_waitForCurl && !CurlLoaded() ? -1L : PeakResidentKib());
    std::fflush(stdout);
    if (m_window) m_window->close();
  }

  const bool m_waitForCurl;
  bool m_seen = false;
  QPointer<QWidget> m_window;
  long long m_painted = 0;
};

}  // namespace ts::bench
