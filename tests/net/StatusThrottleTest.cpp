// The throttle between a fetch's status texts and its page: the first text at once, then at
// most one per interval, always the latest, nothing after Clear.
#include "net/StatusThrottle.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <atomic>
#include <thread>

#include "net/FetchJob.h"
#include "support/TestUtil.h"

namespace ts::net {
namespace {

class IdleJob : public FetchJob {
 public:
  IdleJob() : FetchJob({}) {}

 private:
  void Finish(FetchResult) override {}
};

struct ShownTexts {
  explicit ShownTexts(StatusThrottle& throttle) {
    QObject::connect(&throttle, &StatusThrottle::show,
                     [this](const QString& text) { texts.push_back(text.toStdString()); });
  }
  std::vector<std::string> texts;
};

TEST(StatusThrottleTest, FirstTextAtOnceThenTheLatestWhenTheIntervalIsOver) {
  StatusThrottle throttle;
  ShownTexts shown(throttle);
  throttle.Offer("1 bytes");
  EXPECT_EQ(shown.texts, std::vector<std::string>{"1 bytes"});
  for (const char* text : {"2 bytes", "3 bytes", "4 bytes"}) throttle.Offer(text);
  EXPECT_EQ(shown.texts.size(), 1u) << "held back within the interval";
  ASSERT_TRUE(test::WaitUntil([&] { return shown.texts.size() == 2; }, 2000));
  EXPECT_EQ(shown.texts.back(), "4 bytes");
  test::Pump(3 * StatusThrottle::kIntervalMs);
  EXPECT_EQ(shown.texts.size(), 2u) << "nothing new, nothing shown again";
}

TEST(StatusThrottleTest, TextsOfAFastStreamComeAtMostOncePerInterval) {
  StatusThrottle throttle;
  ShownTexts shown(throttle);
  QElapsedTimer timer;
  timer.start();
  int offered = 0;
  while (timer.elapsed() < 10 * StatusThrottle::kIntervalMs) {
    throttle.Offer(QString::number(++offered) + " bytes");
    test::Pump(1);
  }
  throttle.Flush();
  const auto intervals = static_cast<std::size_t>(timer.elapsed() / StatusThrottle::kIntervalMs);
  EXPECT_GT(static_cast<std::size_t>(offered), shown.texts.size());
  // One per interval that passed, the first text and the flush.
  EXPECT_LE(shown.texts.size(), intervals + 2);
  EXPECT_EQ(shown.texts.front(), "1 bytes");
  EXPECT_EQ(shown.texts.back(), std::to_string(offered) + " bytes") << "the last one always";
}

TEST(StatusThrottleTest, FlushShowsTheHeldTextAndClearDropsIt) {
  struct Case {
    bool flush;
    std::vector<std::string> shown;
  };
  for (const Case& c : {Case{true, {"first", "last"}}, Case{false, {"first"}}}) {
    StatusThrottle throttle;
    ShownTexts shown(throttle);
    throttle.Offer("first");
    throttle.Offer("last");
    if (c.flush)
      throttle.Flush();
    else
      throttle.Clear();
    EXPECT_EQ(shown.texts, c.shown) << c.flush;
    test::Pump(3 * StatusThrottle::kIntervalMs);
    EXPECT_EQ(shown.texts, c.shown) << "nothing left to show later";
    throttle.Offer("next");
    EXPECT_EQ(shown.texts.back(), "next") << "a new fetch's first text comes at once";
  }
}

// A job on a worker reporting a piece's text after another, as a long download does: the page
// sees the job's first text at once, later ones in order, and after the flush its last.
TEST(StatusThrottleTest, AFollowedJobShowsItsFirstTextAtOnceAndItsLastAtTheEnd) {
  struct Case {
    const char* name;
    int texts;
  };
  for (const Case& c : {Case{"one text", 1}, Case{"a stream", 20000}}) {
    StatusThrottle throttle;
    ShownTexts shown(throttle);
    IdleJob job;
    bool current = true;
    throttle.Follow(job, [&] { return current; });
    std::atomic<bool> done{false};
    std::thread worker([&] {
      for (int n = 1; n <= c.texts; ++n) job.OnStatus(std::to_string(n) + " bytes");
      done = true;
    });
    ASSERT_TRUE(test::WaitUntil([&] { return !shown.texts.empty(); })) << c.name;
    EXPECT_EQ(shown.texts.front(), "1 bytes") << c.name;
    worker.join();
    test::Pump(5);
    throttle.Flush();
    EXPECT_EQ(shown.texts.back(), std::to_string(c.texts) + " bytes") << c.name;
    for (std::size_t i = 1; i < shown.texts.size(); ++i)
      EXPECT_LT(std::stoi(shown.texts[i - 1]), std::stoi(shown.texts[i])) << c.name;
    // A job that is no longer the page's latest shows nothing more.
    current = false;
    const std::size_t before = shown.texts.size();
    job.OnStatus("late");
    test::Pump(3 * StatusThrottle::kIntervalMs);
    EXPECT_EQ(shown.texts.size(), before) << c.name;
  }
}

}  // namespace
}  // namespace ts::net
