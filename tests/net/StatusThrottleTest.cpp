// The throttle between a fetch's status texts and its page: the first text at once, then at
// most one per interval, always the latest, nothing after Clear.
#include "net/StatusThrottle.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>

#include "support/TestUtil.h"

namespace ts::net {
namespace {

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

}  // namespace
}  // namespace ts::net
