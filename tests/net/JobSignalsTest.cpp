// How a job's reports reach its page: on the user-interface thread, in order, and not at all
// once the page is gone, also when it goes while a report is on its way.
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "net/DownloadJob.h"
#include "support/TestUtil.h"

namespace ts::net {
namespace {

// Connected as the pages connect: queued, with the receiver as the context.
class Receiver : public QObject {
 public:
  explicit Receiver(std::vector<std::string>& texts) : m_texts(texts) {}
  void Watch(DownloadJob& job) {
    connect(
        &job, &DownloadJob::statusText, this,
        [this](const QString& text) {
          EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
          m_texts.push_back(text.toStdString());
        },
        Qt::QueuedConnection);
  }

 private:
  std::vector<std::string>& m_texts;
};

TEST(JobSignals, ReportsFromAWorkerArriveOnTheUiThreadInOrder) {
  DownloadJob job;
  std::vector<std::string> texts;
  Receiver receiver(texts);
  receiver.Watch(job);
  std::thread worker([&] {
    for (const char* text : {"one", "two", "three"}) job.ReportStatus(text);
  });
  worker.join();
  EXPECT_TRUE(texts.empty()) << "nothing before the event loop runs";
  ASSERT_TRUE(test::WaitUntil([&] { return texts.size() == 3; }));
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(JobSignals, APageThatIsGoneReceivesNothing) {
  DownloadJob job;
  std::vector<std::string> texts;
  auto receiver = std::make_unique<Receiver>(texts);
  receiver->Watch(job);
  std::thread worker([&] { job.ReportStatus("on its way"); });
  worker.join();
  receiver.reset();  // the report is queued for a page that no longer exists
  test::Pump();
  std::thread later([&] { job.ReportStatus("after"); });
  later.join();
  test::Pump();
  EXPECT_TRUE(texts.empty());
}

TEST(JobSignals, AnAbortedJobReportsNothingMore) {
  DownloadJob job;
  std::vector<std::string> texts;
  Receiver receiver(texts);
  receiver.Watch(job);
  job.ReportStatus("before");
  job.RequestAbort();
  job.ReportStatus("after");
  test::Pump();
  EXPECT_EQ(texts, std::vector<std::string>{"before"});
}

}  // namespace
}  // namespace ts::net
