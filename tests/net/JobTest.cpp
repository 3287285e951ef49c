// Jobs and workers: the abort protocol and the transfer it ends, pages that fetch side by
// side, pages that go away, and the program end cutting transfers short.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "net/Fetch.h"
#include "net/NetTestUtil.h"
#include "net/NetTexts.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"

namespace ts::net {
namespace {

using test::FakeWeb;
using test::WaitUntil;

// A page with one job slot, connected as the fetching pages connect: queued, with itself as
// the context, a job's reports counting only while it is the latest.
class SlotPage : public test::RecordingPage {
 public:
  std::shared_ptr<test::ReportingJob> Go(const std::string& url, const std::string& keyword) {
    auto job = std::make_shared<test::ReportingJob>();
    job->url = url;
    job->keyword = keyword;
    const int generation = ++m_generation;
    connect(
        job.get(), &DownloadJob::statusText, this,
        [this, generation](const QString& text) {
          if (generation == m_generation) Record(text);
        },
        Qt::QueuedConnection);
    connect(
        job.get(), &test::ReportingJob::finished, this,
        [this, generation](const QString& result) {
          if (generation == m_generation) results.push_back(result.toStdString());
        },
        Qt::QueuedConnection);
    slot = job;
    StartJob(job, [run = job.get()] { run->Run(); });
    return job;
  }

  void Abort() {
    if (slot) slot->RequestAbort();
    slot.reset();
    ++m_generation;
  }

  JobRef slot;
  std::vector<std::string> results;

 private:
  int m_generation = 0;
};

bool AllWorkersDone() { return RunningWorkers() == 0; }

FakeWeb::Page Slow(std::size_t pieces, int delayMs) {
  FakeWeb::Page page{200, std::string(pieces * 500, 'z')};
  page.pieceSize = 500;
  page.pieceDelayMs = delayMs;
  return page;
}

bool HasProgress(const test::RecordingPage& page) {
  for (const std::string& text : page.Texts())
    if (text.find("bytes transferred") != std::string::npos) return true;
  return false;
}

class JobTest : public ::testing::Test {
 protected:
  JobTest() { SetFetchTimeoutsForTesting(5000, 5); }
  ~JobTest() override {
    WaitUntil([] { return RunningWorkers() == 0; }, 15000);
    ResetFetchTimeouts();
  }
  FakeWeb web;
  test::ScopedProxy proxy{web.ProxyUrl()};
};

TEST_F(JobTest, NewJobIsEmpty) {
  DownloadJob job;
  EXPECT_FALSE(job.Aborted());
  EXPECT_EQ(job.byteLimit, 0);
  EXPECT_TRUE(job.url.empty() && job.keyword.empty() && job.content.empty() && job.status.empty() &&
              job.progressFormat.empty());
}

// A page is told once that texts wait, and takes the first and the latest of them; every text
// still goes out as statusText too.
TEST_F(JobTest, WaitingTextsAreAnnouncedOnceAndTakenAsFirstAndLatest) {
  net::DownloadJob job;
  int announced = 0;
  std::vector<std::string> sent;
  QObject::connect(&job, &net::DownloadJob::statusTextsWaiting, [&] { ++announced; });
  QObject::connect(&job, &net::DownloadJob::statusText,
                   [&](const QString& text) { sent.push_back(text.toStdString()); });
  using Texts = std::vector<std::string>;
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
  Texts all;
  for (const Step& step : steps) {
    for (const std::string& text : step.reported) job.ReportStatus(text);
    all.insert(all.end(), step.reported.begin(), step.reported.end());
    EXPECT_EQ(announced, step.announced);
    EXPECT_EQ(job.TakeStatusTexts(), step.taken);
    EXPECT_EQ(job.TakeStatusTexts(), Texts{}) << "taken once";
  }
  EXPECT_EQ(sent, all);
  job.RequestAbort();
  job.ReportStatus("after the abort");
  EXPECT_EQ(announced, 3);
  EXPECT_EQ(job.TakeStatusTexts(), Texts{});
}

TEST_F(JobTest, AbortAfterTheFetchEndedKeepsWhatItFetched) {
  web.Serve("http://quick.example/", {200, "quick"});
  JobRef job = test::MakeJob("http://quick.example/", nullptr);
  ASSERT_EQ(test::RunFetch(job), 0);
  job->RequestAbort();
  // The page's wish still reaches the worker's last reports, which check the flag.
  EXPECT_TRUE(job->Aborted());
  EXPECT_EQ(job->content, "quick");
  EXPECT_EQ(job->status, kDownloadComplete);
}

TEST_F(JobTest, AbortStopsEveryTextAndTheTransfer) {
  // Only the abort can end these fetches early: the stall time-out is a minute.
  SetFetchTimeoutsForTesting(5000, 60);
  FakeWeb::Page late = Slow(2, 0);
  late.initialDelayMs = 60000;
  FakeWeb::Page silent;
  silent.silent = true;
  struct Case {
    const char* moment;
    FakeWeb::Page served;
    std::function<bool(const SlotPage&)> abortWhen;
  };
  for (const Case& c : {Case{"while the body flows", Slow(400, 15),
                             [](const SlotPage& p) { return HasProgress(p); }},
                        Case{"before the response", late,
                             [](const SlotPage& p) { return p.Has("Request sent to server"); }},
                        Case{"while the server says nothing", silent,
                             [](const SlotPage& p) { return p.Has("Request sent to server"); }}}) {
    web.Serve("http://slow.example/", c.served);
    SlotPage page;
    JobRef job = page.Go("http://slow.example/", "kw");
    ASSERT_TRUE(WaitUntil([&] { return c.abortWhen(page); })) << c.moment;
    page.Abort();
    const std::size_t seen = page.Count();
    ASSERT_TRUE(WaitUntil(AllWorkersDone, 10000)) << c.moment;
    test::Pump(30);
    EXPECT_EQ(page.Count(), seen) << c.moment;
    EXPECT_TRUE(page.results.empty()) << c.moment;
    EXPECT_EQ(job->status, kAborted) << c.moment;
    EXPECT_LE(job->content.size(), c.served.body.size() / 2) << c.moment;
    EXPECT_EQ(job->failureReason, "") << c.moment;
  }
}

TEST_F(JobTest, AbortBeforeTheFetchStartsSendsNothingAndAsksNothing) {
  web.Serve("http://quick.example/", {200, std::string(3000, 'q')});
  test::RecordingPage page;
  JobRef job = test::MakeJob("http://quick.example/", &page);
  job->RequestAbort();
  EXPECT_EQ(test::RunFetch(job), 2);
  EXPECT_EQ(job->status, kAborted);
  EXPECT_EQ(job->content, "");
  EXPECT_EQ(page.Texts(), std::vector<std::string>{});
  EXPECT_TRUE(web.Requests().empty());
}

TEST_F(JobTest, AbortThenGoAtOnceOnlyTheNewJobDelivers) {
  web.Serve("http://slow.example/", Slow(10, 20));
  web.Serve("http://quick.example/", {200, "quick"});
  SlotPage page;
  JobRef old = page.Go("http://slow.example/", "old");
  page.Abort();
  JobRef fresh = page.Go("http://quick.example/", "new");
  ASSERT_TRUE(WaitUntil(AllWorkersDone, 10000));
  test::Pump(30);
  EXPECT_EQ(page.results, (std::vector<std::string>{"new|Download complete"}));
  EXPECT_TRUE(old->abort.load());
  EXPECT_FALSE(fresh->abort.load());
  EXPECT_EQ(page.slot, fresh);
}

TEST_F(JobTest, TwoPagesFetchingAtOnceGetOnlyTheirOwnMessages) {
  web.Serve("http://one.example/", Slow(6, 5));
  web.Serve("http://two.example/", Slow(9, 5));
  test::RecordingPage first, second;
  JobRef a = test::MakeJob("http://one.example/", &first, "One: %d bytes");
  JobRef b = test::MakeJob("http://two.example/", &second, "Two: %d bytes");
  StartJob(a, [run = a.get()] { run->Fetch(); });
  StartJob(b, [run = b.get()] { run->Fetch(); });
  ASSERT_TRUE(WaitUntil(AllWorkersDone, 10000));
  for (const auto& [page, prefix, total] :
       {std::tuple{&first, "One: ", "One: 3000 bytes"}, {&second, "Two: ", "Two: 4500 bytes"}}) {
    const std::vector<std::string> texts = page->Texts();
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts) EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    EXPECT_TRUE(page->Has(total)) << prefix;
  }
}

TEST_F(JobTest, PageDestroyedMidFetchGetsNothingAndTheFetchEnds) {
  web.Serve("http://slow.example/", Slow(20, 10));
  auto page = std::make_unique<SlotPage>();
  JobRef job = page->Go("http://slow.example/", "kw");
  ASSERT_TRUE(WaitUntil([&] { return HasProgress(*page); }));
  page.reset();  // its connections go with it; the worker still holds the job
  ASSERT_TRUE(WaitUntil(AllWorkersDone, 10000));
  EXPECT_EQ(job->status, kDownloadComplete);
}

TEST_F(JobTest, ProgramEndCutsRunningTransfersShort) {
  FakeWeb::Page silent;
  silent.silent = true;
  web.Serve("http://silent.example/", silent);
  // Reports a progress text every few milliseconds, which no one waits on.
  web.Serve("http://drip.example/", Slow(2000, 3));
  web.Serve("http://after.example/", {200, "after"});
  SlotPage page;
  JobRef quiet = page.Go("http://silent.example/", "quiet");
  JobRef busy = page.Go("http://drip.example/", "busy");
  ASSERT_TRUE(WaitUntil([&] { return page.Has("Request sent to server") && HasProgress(page); }));
  EXPECT_TRUE(WaitForWorkers(4000));
  EXPECT_EQ(RunningWorkers(), 0);
  for (const JobRef& job : {quiet, busy}) EXPECT_NE(job->status, kDownloadComplete) << job->keyword;
  // Only the transfers running then are cut short.
  JobRef after = test::MakeJob("http://after.example/", nullptr);
  EXPECT_EQ(test::RunFetch(after), 0);
  EXPECT_EQ(after->content, "after");
}

TEST_F(JobTest, WorkerThatThrowsStillEnds) {
  StartWorker([] { throw std::runtime_error("lost"); });
  EXPECT_TRUE(WaitUntil([] { return RunningWorkers() == 0; }));
}

}  // namespace
}  // namespace ts::net
