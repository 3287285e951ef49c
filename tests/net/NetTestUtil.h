#pragma once
// An observer that records every status text of the fetches it watches, and the fixture of
// the download tests.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "net/Fetch.h"
#include "support/FakeWeb.h"

namespace ts::net {
// For test messages: the status's name.
void PrintTo(FetchStatus status, std::ostream* os);
}  // namespace ts::net

namespace ts::test {

// Records every text as it is reported, on the fetching thread; Cancel stops the fetch.
class RecordingPage : public net::FetchObserver {
 public:
  void OnStatus(const std::string& text) override;
  bool Cancelled() const override { return m_cancelled.load(); }
  void Cancel() { m_cancelled.store(true); }

  std::vector<std::string> Texts() const;
  std::size_t Count() const;
  bool Has(const std::string& text) const;

 private:
  mutable std::mutex m_mutex;
  std::vector<std::string> m_texts;
  std::atomic<bool> m_cancelled{false};
};

// A fake web reached through the proxy variables (and trusted), short time-outs, and a page
// for the fetches' texts; at the end it waits for every worker.
class FetchFixture : public ::testing::Test {
 protected:
  FetchFixture();
  ~FetchFixture() override;
  // Fetches url on this thread, page recording its texts.
  net::FetchResult Get(const std::string& url, const std::string& format = {}, int byteLimit = 0) {
    return net::Fetch({.url = url, .byteLimit = byteLimit, .progressFormat = format}, &page);
  }

  FakeWeb web;
  ScopedProxy proxy{web};
  RecordingPage page;
};

}  // namespace ts::test

#include "net/FetchJob.h"

namespace ts::test {

std::string StatusName(net::FetchStatus status);

// A job with the frame of the fetching pages: reports "keyword|status" unless aborted, and
// keeps, for the test, every text its fetch reported (also after an abort) and how it ended.
class ReportingJob : public net::FetchJob {
  Q_OBJECT

 public:
  ReportingJob(net::FetchRequest request, std::string keyword)
      : FetchJob(std::move(request)), m_keyword(std::move(keyword)) {}

  void OnStatus(const std::string& text) override {
    m_seen.OnStatus(text);
    FetchJob::OnStatus(text);
  }
  const RecordingPage& Seen() const { return m_seen; }
  const std::string& Keyword() const { return m_keyword; }
  // How its fetch ended; empty while it runs, and when it was aborted.
  std::string Ended() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended;
  }

 signals:
  void finished(const QString& result);

 private:
  void Finish(net::FetchResult result) override {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_ended = StatusName(result.status);
    }
    emit finished(QString::fromStdString(m_keyword + "|" + StatusName(result.status)));
  }

  const std::string m_keyword;
  RecordingPage m_seen;
  mutable std::mutex m_mutex;
  std::string m_ended;
};

}  // namespace ts::test
