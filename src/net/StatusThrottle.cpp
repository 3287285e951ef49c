#include "net/StatusThrottle.h"

#include "net/DownloadJob.h"

namespace ts::net {

StatusThrottle::StatusThrottle(QObject* parent) : QObject(parent) {
  m_timer.setSingleShot(true);
  m_timer.setInterval(kIntervalMs);
  connect(&m_timer, &QTimer::timeout, this, &StatusThrottle::OnTimeout);
}

void StatusThrottle::Follow(DownloadJob& job, std::function<bool()> current) {
  connect(
      &job, &DownloadJob::statusText, this,
      [this, current = std::move(current)](const QString& text) {
        if (current()) Offer(text);
      },
      Qt::QueuedConnection);
}

void StatusThrottle::Offer(const QString& text) {
  if (m_timer.isActive()) {
    m_pending = text;
    return;
  }
  m_timer.start();
  emit show(text);
}

void StatusThrottle::OnTimeout() {
  if (!m_pending) return;
  const QString text = std::move(*m_pending);
  m_pending.reset();
  m_timer.start();
  emit show(text);
}

void StatusThrottle::Flush() {
  m_timer.stop();
  if (!m_pending) return;
  const QString text = std::move(*m_pending);
  m_pending.reset();
  emit show(text);
}

void StatusThrottle::Clear() {
  m_timer.stop();
  m_pending.reset();
}

}  // namespace ts::net
