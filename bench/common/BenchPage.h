#pragma once
// A page for a fetch to tell its progress to: it takes a job's texts on the user-interface
// thread, as a page does, and does the least a page could with them; and a job that fetches
// on the calling thread.
#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>
#include <string>

#include "net/FetchJob.h"

namespace ts::bench {

class BenchJob : public net::FetchJob {
 public:
  using FetchJob::FetchJob;
  // The job's fetch, reporting through the job, on this thread.
  net::FetchResult FetchNow() { return Fetch(Request()); }

 private:
  void Finish(net::FetchResult) override {}
};

class BenchPage : public QObject {
 public:
  void Watch(net::FetchJob& job) {
    connect(
        &job, &net::FetchJob::statusTextsWaiting, this,
        [this, &job] {
          for (const std::string& text : job.TakeStatusTexts()) {
            lastLength = QString::fromStdString(text).size();
            count.fetch_add(1);
            std::lock_guard<std::mutex> lock(m_lastLock);
            m_last = text;
          }
        },
        Qt::QueuedConnection);
  }
  // Any thread: the text taken last.
  std::string Last() const {
    std::lock_guard<std::mutex> lock(m_lastLock);
    return m_last;
  }
  qsizetype lastLength = 0;
  std::atomic<long> count{0};

 private:
  mutable std::mutex m_lastLock;
  std::string m_last;
};

}  // namespace ts::bench
