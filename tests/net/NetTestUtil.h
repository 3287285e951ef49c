#pragma once
// A page that records the status texts of the jobs it watches, a way to run one fetch as a
// worker would, and the fixture of the download tests.
#include <gtest/gtest.h>

#include <QObject>
#include <mutex>
#include <string>
#include <vector>

#include "net/DownloadJob.h"
#include "support/FakeWeb.h"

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

// A fake web reached through the proxy variables (and trusted), short time-outs, and a page
// for the jobs' texts; at the end it waits for every worker.
class FetchFixture : public ::testing::Test {
 protected:
  FetchFixture();
  ~FetchFixture() override;
  net::JobRef Job(const std::string& url, const std::string& format = {}, int byteLimit = 0) {
    return MakeJob(url, &page, format, byteLimit);
  }

  FakeWeb web;
  ScopedProxy proxy{web};
  RecordingPage page;
};

}  // namespace ts::test
