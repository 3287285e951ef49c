#pragma once
// A page for a Fetch to tell its progress to: it receives every text of a job on the
// user-interface thread, as a page does, and does the least a page could with it.
#include <QObject>
#include <QString>
#include <atomic>

#include "net/DownloadJob.h"

namespace ts::bench {

class BenchPage : public QObject {
 public:
  void Watch(net::DownloadJob& job) {
    connect(
        &job, &net::DownloadJob::statusText, this,
        [this](const QString& text) {
          lastLength = static_cast<std::size_t>(text.size());
          count.fetch_add(1);
        },
        Qt::QueuedConnection);
  }
  std::size_t lastLength = 0;
  std::atomic<long> count{0};
};

}  // namespace ts::bench
