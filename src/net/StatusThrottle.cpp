#include "net/StatusThrottle.h"

#include <QPointer>

#include "net/FetchJob.h"

namespace ts::net {

StatusThrottle::StatusThrottle(QObject* parent) : QObject(parent) {
  m_timer.setSingleShot(true);
  m_timer.setInterval(kIntervalMs);
  connect(&m_timer, &QTimer::timeout, this, &StatusThrottle::OnTimeout);
}

void StatusThrottle::Follow(FetchJob& job, std::function<bool()> current) {
  // Offering the first and the latest of the texts that came meanwhile shows what offering
  // each would: the texts between them would only have replaced one another.
  connect(
      &job, &FetchJob::statusTextsWaiting, this,
      [this, job = QPointer<FetchJob>(&job), current = std::move(current)] {
        if (!job) return;
        const std::vector<std::string> texts = job->TakeStatusTexts();
        if (!current()) return;
        for (const std::string& text : texts) Offer(QString::fromStdString(text));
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
