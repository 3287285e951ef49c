#pragma once
// Passes a fetch's status texts on to the page at most every kIntervalMs: the first text at
// once, later ones as the latest text when the interval is over. A download reports every
// piece it reads; the user sees the same texts in the same order, only fewer of them.
// User-interface thread only.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

namespace ts::net {

class FetchJob;

class StatusThrottle : public QObject {
  Q_OBJECT

 public:
  static constexpr int kIntervalMs = 30;

  explicit StatusThrottle(QObject* parent = nullptr);

  // Takes the job's texts (queued, this throttle as the context) while current() holds: the
  // page's test that the job is still its latest. The job must live on this thread.
  void Follow(FetchJob& job, std::function<bool()> current);
  void Offer(const QString& text);
  // Shows the text still held back, if any: before the fetch's result is shown.
  void Flush();
  // Forgets the text held back: the fetch was aborted.
  void Clear();

 signals:
  void show(const QString& text);

 private:
  void OnTimeout();

  QTimer m_timer;
  std::optional<QString> m_pending;
};

}  // namespace ts::net
