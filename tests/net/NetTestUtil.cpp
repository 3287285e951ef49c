#include "net/NetTestUtil.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <memory>

#include "net/Fetch.h"
#include "support/TestUtil.h"

namespace ts::test {

void RecordingPage::Watch(net::DownloadJob& job) {
  connect(&job, &net::DownloadJob::statusText, this, &RecordingPage::Record, Qt::DirectConnection);
}

void RecordingPage::Record(const QString& text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_texts.push_back(text.toStdString());
}

std::vector<std::string> RecordingPage::Texts() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_texts;
}

std::size_t RecordingPage::Count() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_texts.size();
}

bool RecordingPage::Has(const std::string& text) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::find(m_texts.begin(), m_texts.end(), text) != m_texts.end();
}

int RunFetch(const net::JobRef& job) {
  auto result = std::make_shared<std::atomic<int>>(-1);
  net::StartJob(job, [run = job.get(), result] { result->store(run->Fetch()); });
  WaitUntil([&] { return result->load() >= 0; }, 20000);
  QCoreApplication::processEvents();
  return result->load();
}

net::JobRef MakeJob(const std::string& url, RecordingPage* page, const std::string& progressFormat,
                    int byteLimit) {
  auto job = std::make_shared<net::DownloadJob>();
  job->url = url;
  job->progressFormat = progressFormat;
  job->byteLimit = byteLimit;
  if (page) page->Watch(*job);
  return job;
}

FetchFixture::FetchFixture() { net::SetFetchTimeoutsForTesting(5000, 5); }

FetchFixture::~FetchFixture() {
  WaitUntil([] { return net::RunningWorkers() == 0; }, 15000);
  net::ResetFetchTimeouts();
}

}  // namespace ts::test
