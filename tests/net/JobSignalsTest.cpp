// How a job's status texts reach its page: announced once on the user-interface thread,
// taken as the first and the latest, not at all once the page is gone or the job aborted.
#include <QCoreApplication>
#include <QThread>
#include <thread>

#include <gtest/gtest.h>

#include "net/FetchJob.h"
#include "support/TestUtil.h"

namespace ts::net {
namespace {

using Texts = std::vector<std::string>;

class IdleJob : public FetchJob {
 public:
  IdleJob() : FetchJob({}) {}

 private:
  void Finish(FetchResult) override {}
};

// Connected as a page connects: queued, with the receiver as the context.
class Receiver : public QObject {
 public:
  explicit Receiver(Texts& texts) : m_texts(texts) {}
  void Watch(FetchJob& job) {
    connect(
        &job, &FetchJob::statusTextsWaiting, this,
        [this, &job] {
          EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
          ++announced;
          for (std::string& text : job.TakeStatusTexts()) m_texts.push_back(std::move(text));
        },
        Qt::QueuedConnection);
  }
  int announced = 0;

 private:
  Texts& m_texts;
};

TEST(JobSignals, TextsAreAnnouncedOnceAndTakenAsFirstAndLatest) {
  IdleJob job;
  int announced = 0;
  QObject::connect(&job, &FetchJob::statusTextsWaiting, [&] { ++announced; });
  struct Step {
    Texts reported;
    int announced;  // so far
    Texts taken;
  };
  const Step steps[] = {
      {{}, 0, {}},
      {{"Looking up server"}, 1, {"Looking up server"}},
      {{"512 bytes", "1024 bytes", "1536 bytes"}, 2, {"512 bytes", "1536 bytes"}},
      {{"2048 bytes", "Connection closed"}, 3, {"2048 bytes", "Connection closed"}},
  };
  for (const Step& step : steps) {
    for (const std::string& text : step.reported) job.OnStatus(text);
    EXPECT_EQ(announced, step.announced);
    EXPECT_EQ(job.TakeStatusTexts(), step.taken);
    EXPECT_EQ(job.TakeStatusTexts(), Texts{}) << "taken once";
  }
  job.Abort();
  job.OnStatus("after the abort");
  EXPECT_EQ(announced, 3);
  EXPECT_EQ(job.TakeStatusTexts(), Texts{});
}

TEST(JobSignals, ReportsFromAWorkerArriveOnTheUiThread) {
  IdleJob job;
  Texts texts;
  Receiver receiver(texts);
  receiver.Watch(job);
  std::thread worker([&] {
    for (const char* text : {"one", "two", "three"}) job.OnStatus(text);
  });
  worker.join();
  EXPECT_TRUE(texts.empty()) << "nothing before the event loop runs";
  ASSERT_TRUE(test::WaitUntil([&] { return texts.size() == 2; }));
  EXPECT_EQ(texts, (Texts{"one", "three"}));
  EXPECT_EQ(receiver.announced, 1);
}

TEST(JobSignals, APageThatIsGoneReceivesNothing) {
  IdleJob job;
  Texts texts;
  auto receiver = std::make_unique<Receiver>(texts);
  receiver->Watch(job);
  std::thread worker([&] { job.OnStatus("on its way"); });
  worker.join();
  receiver.reset();  // the announcement is queued for a page that no longer exists
  test::Pump();
  std::thread later([&] { job.OnStatus("after"); });
  later.join();
  test::Pump();
  EXPECT_TRUE(texts.empty());
}

}  // namespace
}  // namespace ts::net
