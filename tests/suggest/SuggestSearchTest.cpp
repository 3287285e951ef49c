// The requests of a Suggest search against the fake web, where the user-interface thread
// meets the workers: a reply that is already on its way when the search starts again.
#include "suggest/SuggestSearch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

#include "net/FetchJob.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"

namespace ts::suggest {
namespace {

using Strings = std::vector<std::string>;
using test::FakeWeb;

// What the search's signals told.
struct Heard {
  std::vector<std::pair<int, Strings>> answers;  // service, suggestions
  Strings problems;
  std::pair<int, int> progress;  // finished, total: the latest
  int finished = 0;
};

void Listen(SuggestSearch& search, Heard& heard) {
  QObject::connect(&search, &SuggestSearch::answered,
                   [&heard](int service, const Strings& s, int, const std::string&) {
                     heard.answers.emplace_back(service, s);
                   });
  QObject::connect(&search, &SuggestSearch::problem, [&heard](int, const QString& text) {
    heard.problems.push_back(text.toStdString());
  });
  QObject::connect(&search, &SuggestSearch::progressed, [&heard](int done, int total) {
    heard.progress = {done, total};
  });
  QObject::connect(&search, &SuggestSearch::finished, [&heard] { ++heard.finished; });
}

// Waits for the workers without running the event loop, so their reports stay queued.
bool WorkersEndWithoutEvents() {
  for (int i = 0; i < 2000 && net::RunningWorkers() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return net::RunningWorkers() == 0;
}

TEST(SuggestSearchTest, AReplyQueuedWhenTheSearchStartsAgainIsDropped) {
  FakeWeb web;
  test::ScopedProxy proxy(web);
  const Service one{"One", "https://one.example/s?q={q}", 2, 0};
  const Service two{"Two", "https://two.example/s?q={q}", 2, 0};
  web.Serve("https://one.example/s?q=old", {200, R"(["old",["one old"]])"});
  web.Serve("https://one.example/s?q=new", {200, R"(["new",["one new"]])"});
  web.Serve("https://two.example/s?q=new", {200, R"(["new",["two new"]])"});
  const Market market{"en", "US"};

  SuggestSearch search;
  Heard heard;
  Listen(search, heard);
  search.Start({one}, {{"old", ""}}, market);
  // Its answer is read on the worker and queued for this thread, which does not take it yet.
  ASSERT_TRUE(WorkersEndWithoutEvents());
  ASSERT_EQ(web.Requests(), Strings{"https://one.example/s?q=old"});
  // The new plan numbers its requests from the start again, with other services first.
  search.Start({two, one}, {{"new", ""}}, market);
  ASSERT_TRUE(test::WaitUntil([&] { return heard.finished > 0; }, 10000));
  test::Pump(50);

  std::vector<std::pair<int, Strings>> answers = heard.answers;
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(answers, (std::vector<std::pair<int, Strings>>{{0, {"two new"}}, {1, {"one new"}}}));
  EXPECT_TRUE(heard.problems.empty()) << heard.problems.front();
  EXPECT_EQ(heard.progress, (std::pair<int, int>{2, 2}));
  EXPECT_EQ(heard.finished, 1);
  EXPECT_FALSE(search.Running());
  EXPECT_EQ(search.InFlight(), 0);
}

}  // namespace
}  // namespace ts::suggest
