#include "suggest/RequestPlan.h"

#include <gtest/gtest.h>
#include <QDateTime>

namespace ts::suggest {
namespace {

using Ms = RequestPlan::Ms;

RequestPlan PlanOf(int google, int bing) {
  RequestPlan plan;
  for (int i = 0; i < google; ++i) plan.Add("g.test", 2, 100, {0, "g" + std::to_string(i), ""});
  for (int i = 0; i < bing; ++i) plan.Add("b.test", 1, 300, {1, "b" + std::to_string(i), ""});
  return plan;
}

// Starts every request as soon as the plan allows, each answered answerMs after its start;
// returns the start times in id order.
std::vector<Ms> Simulate(RequestPlan& plan, Ms answerMs) {
  std::vector<Ms> starts(static_cast<std::size_t>(plan.Total()), -1);
  std::vector<std::pair<Ms, int>> running;
  Ms now = 0;
  while (!plan.AllDone()) {
    Ms wake = -1;
    while (std::optional<int> id = plan.Take(now, &wake)) {
      starts[static_cast<std::size_t>(*id)] = now;
      running.push_back({now + answerMs, *id});
    }
    Ms next = wake;
    for (const auto& [at, id] : running)
      if (next < 0 || at < next) next = at;
    now = std::max(now, next);
    for (auto it = running.begin(); it != running.end();) {
      if (it->first <= now) {
        plan.Done(it->second);
        it = running.erase(it);
      } else {
        ++it;
      }
    }
  }
  return starts;
}

TEST(RequestPlan, HostsRunSideBySideEachWithItsPauseAndLimit) {
  RequestPlan plan = PlanOf(4, 3);
  const std::vector<Ms> starts = Simulate(plan, 0);
  // Answers at once: the pause alone paces a host.
  EXPECT_EQ(starts, (std::vector<Ms>{0, 100, 200, 300, 0, 300, 600}));

  RequestPlan slow = PlanOf(4, 0);
  // Answers after 250 ms: two in flight at most, so the third waits for the first answer.
  EXPECT_EQ(Simulate(slow, 250), (std::vector<Ms>{0, 100, 250, 350}));
}

TEST(RequestPlan, NothingStartsEarlyAndWakeSaysWhen) {
  RequestPlan plan = PlanOf(2, 0);
  Ms wake = 0;
  EXPECT_EQ(plan.Take(1000, &wake), 0);
  EXPECT_EQ(plan.Take(1050, &wake), std::nullopt);
  EXPECT_EQ(wake, 1100);
  EXPECT_EQ(plan.Take(1100, &wake), 1);
  EXPECT_EQ(plan.Take(5000, &wake), std::nullopt);
  EXPECT_EQ(wake, -1);  // nothing queued
  EXPECT_EQ(plan.Finished(), 0);
  plan.Done(0);
  plan.Done(1);
  EXPECT_TRUE(plan.AllDone());
}

TEST(RequestPlan, SlowDownWaitsAsAskedOrBacksOffDoubling) {
  RequestPlan plan = PlanOf(3, 1);
  ASSERT_EQ(plan.Take(0), 0);
  ASSERT_EQ(plan.Take(0), 3);  // the other host's
  // Retry-After: 5 s, and the same request goes first again.
  EXPECT_EQ(plan.SlowDown(0, 10, Ms{5000}), 5000);
  Ms wake = 0;
  EXPECT_EQ(plan.Take(4000, &wake), std::nullopt);
  EXPECT_EQ(wake, 5010);
  EXPECT_EQ(plan.Take(5010), 0);
  // Without Retry-After: 1 s, then 2 s, then 4 s; an answer starts the count again.
  EXPECT_EQ(plan.SlowDown(0, 6000, std::nullopt), 1000);
  EXPECT_EQ(plan.Take(7000), 0);
  EXPECT_EQ(plan.SlowDown(0, 7000, std::nullopt), 2000);
  EXPECT_EQ(plan.Take(9000), 0);
  EXPECT_EQ(plan.SlowDown(0, 9000, std::nullopt), 4000);
  EXPECT_EQ(plan.Take(13000), 0);
  int dropped = -1;
  // The fifth slow-down of one request gives it up.
  EXPECT_EQ(plan.SlowDown(0, 13000, std::nullopt, &dropped), -1);
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(plan.Finished(), 1);
  EXPECT_EQ(plan.Take(30000), 1);
  plan.Done(1);
  EXPECT_EQ(plan.Take(30100), 2);
  EXPECT_EQ(plan.SlowDown(2, 30100, std::nullopt), 1000);
}

TEST(RequestPlan, AWaitBeyondAMinuteLeavesTheHostOut) {
  RequestPlan plan = PlanOf(3, 1);
  ASSERT_EQ(plan.Take(0), 0);
  int dropped = 0;
  EXPECT_EQ(plan.SlowDown(0, 0, Ms{3600} * 1000, &dropped), -1);
  EXPECT_EQ(dropped, 3);
  EXPECT_EQ(plan.Take(0), 3);
  plan.Done(3);
  EXPECT_TRUE(plan.AllDone());
}

TEST(RetryAfter, SecondsOrAnHttpDate) {
  const QDateTime now = QDateTime::fromString("Wed, 21 Oct 2026 07:28:00 +0000", Qt::RFC2822Date);
  ASSERT_TRUE(now.isValid());
  EXPECT_EQ(ParseRetryAfter("5", now), Ms{5000});
  EXPECT_EQ(ParseRetryAfter(" 0 ", now), Ms{0});
  EXPECT_EQ(ParseRetryAfter("99999999999", now), Ms{86400000});
  EXPECT_EQ(ParseRetryAfter("Wed, 21 Oct 2026 07:28:30 GMT", now), Ms{30000});
  EXPECT_EQ(ParseRetryAfter("Wed, 21 Oct 2026 07:00:00 GMT", now), Ms{0});
  for (const char* bad : {"", "soon", "-5", "5s", "1.5"})
    EXPECT_EQ(ParseRetryAfter(bad, now), std::nullopt) << bad;

  EXPECT_EQ(RetryAfterHeader({"HTTP/1.1 429 Too Many Requests", "retry-after:  7 ", "X: y"}), "7");
  EXPECT_EQ(RetryAfterHeader({"Retry-After: 3"}), "3");
  EXPECT_EQ(RetryAfterHeader({"X-Retry-After: 3"}), "");
}

}  // namespace
}  // namespace ts::suggest
