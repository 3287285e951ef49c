#pragma once
// A page that records the status texts of the jobs it watches, and a way to run one fetch as
// a worker would, for the download tests.
#include <QObject>
#include <mutex>
#include <string>
#include <vector>

#include "net/DownloadJob.h"

namespace ts::test {

class RecordingPage : public QObject {
public:
  // Records the job's texts as they are reported, on the worker's thread.
  void Watch(net::DownloadJob& job);
  std::vector<std::string> Texts() const;
  std::size_t Count() const;
  bool Has(const std::string& text) const;

protected:
  void Record(const QString& text);

private:
  mutable std::mutex m_mutex;
  std::vector<std::string> m_texts;
};

// A job with the worker frame of the fetching pages: fetch, then report unless aborted.
class ReportingJob : public net::DownloadJob {
  Q_OBJECT

public:
  void Run() {
    Fetch();
    if (!Aborted()) emit finished(QString::fromStdString(keyword + "|" + status));
  }

signals:
  void finished(const QString& result);
};

// Fetches job on a worker, serving the event loop until it ends; returns Fetch's result.
int RunFetch(const net::JobRef& job);
// A job for url; page (if any) watches it.
net::JobRef MakeJob(const std::string& url, RecordingPage* page,
                    const std::string& progressFormat = {}, int byteLimit = 0);

}  // namespace ts::test
