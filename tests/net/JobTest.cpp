// Jobs and workers: the abort protocol and the transfer it ends, pages that fetch side by
// side, pages that go away, and the program end cutting transfers short.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <functional>
#include <memory>

#include "core/Text.h"
#include "net/Fetch.h"
#include "net/FetchJob.h"
#include "net/NetTestUtil.h"
#include "net/NetTexts.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"

namespace ts::net {
namespace {

using test::FakeWeb;
using test::ReportingJob;
using test::WaitUntil;

// A page with one job slot, connected as the fetching pages connect: queued, with itself as
// the context, a job's reports counting only while it is the latest.
class SlotPage : public QObject {
 public:
  std::shared_ptr<ReportingJob> Go(const std::string& url, const std::string& keyword,
                                   const std::string& progressFormat = {}) {
    auto job = std::make_shared<ReportingJob>(
        FetchRequest{.url = url, .progressFormat = progressFormat}, keyword);
    const int generation = ++m_generation;
    connect(
        job.get(), &FetchJob::statusTextsWaiting, this,
        [this, generation, job = job.get()] {
          const std::vector<std::string> texts = job->TakeStatusTexts();
          if (generation == m_generation) shown.insert(shown.end(), texts.begin(), texts.end());
        },
        Qt::QueuedConnection);
    connect(
        job.get(), &ReportingJob::finished, this,
        [this, generation](const QString& result) {
          if (generation == m_generation) results.push_back(result.toStdString());
        },
        Qt::QueuedConnection);
    slot = job;
    StartJob(job);
    return job;
  }

  void Abort() {
    if (slot) slot->Abort();
    slot.reset();
    ++m_generation;
  }

  std::shared_ptr<ReportingJob> slot;
  std::vector<std::string> shown;  // the texts the page took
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

// The byte count of the last progress text, 0 when there was none.
long long BytesSeen(const test::RecordingPage& page) {
  long long bytes = 0;
  for (const std::string& text : page.Texts())
    if (text.find("bytes transferred") != std::string::npos) bytes = core::ReadLeadingInt(text);
  return bytes;
}

bool HasProgress(const test::RecordingPage& page) { return BytesSeen(page) > 0; }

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
    std::function<bool(const test::RecordingPage&)> abortWhen;
  };
  for (const Case& c :
       {Case{"while the body flows", Slow(400, 15), HasProgress},
        Case{"before the response", late,
             [](const test::RecordingPage& p) { return p.Has("Request sent to server"); }},
        Case{"while the server says nothing", silent,
             [](const test::RecordingPage& p) { return p.Has("Request sent to server"); }}}) {
    web.Serve("http://slow.example/", c.served);
    SlotPage page;
    std::shared_ptr<ReportingJob> job = page.Go("http://slow.example/", "kw");
    ASSERT_TRUE(WaitUntil([&] { return c.abortWhen(job->Seen()); })) << c.moment;
    page.Abort();
    const std::size_t shown = page.shown.size();
    ASSERT_TRUE(WaitUntil(AllWorkersDone, 10000)) << c.moment;
    test::Pump(30);
    EXPECT_EQ(page.shown.size(), shown) << c.moment;
    EXPECT_TRUE(page.results.empty()) << c.moment;
    EXPECT_EQ(job->Ended(), "") << c.moment << ": aborted, it reports no result";
    EXPECT_LE(BytesSeen(job->Seen()), static_cast<long long>(c.served.body.size() / 2)) << c.moment;
  }
}

TEST_F(JobTest, AbortBeforeTheFetchStartsSendsNothingAndAsksNothing) {
  web.Serve("http://quick.example/", {200, std::string(3000, 'q')});
  auto job = std::make_shared<ReportingJob>(FetchRequest{.url = "http://quick.example/"}, "kw");
  job->Abort();
  StartJob(job);
  ASSERT_TRUE(WaitUntil(AllWorkersDone, 10000));
  test::Pump(30);
  EXPECT_EQ(job->Ended(), "");
  EXPECT_EQ(job->Seen().Texts(), std::vector<std::string>{});
  EXPECT_EQ(job->TakeStatusTexts(), std::vector<std::string>{});
  EXPECT_TRUE(web.Requests().empty());
}

TEST_F(JobTest, AbortThenGoAtOnceOnlyTheNewJobDelivers) {
  web.Serve("http://slow.example/", Slow(10, 20));
  web.Serve("http://quick.example/", {200, "quick"});
  SlotPage page;
  std::shared_ptr<ReportingJob> old = page.Go("http://slow.example/", "old");
  page.Abort();
  std::shared_ptr<ReportingJob> fresh = page.Go("http://quick.example/", "new");
  ASSERT_TRUE(WaitUntil(AllWorkersDone, 10000));
  test::Pump(30);
  EXPECT_EQ(page.results, (std::vector<std::string>{"new|Ok"}));
  EXPECT_TRUE(old->Aborted());
  EXPECT_FALSE(fresh->Aborted());
  EXPECT_EQ(page.slot, fresh);
}

TEST_F(JobTest, TwoPagesFetchingAtOnceGetOnlyTheirOwnMessages) {
  web.Serve("http://one.example/", Slow(6, 5));
  web.Serve("http://two.example/", Slow(9, 5));
  SlotPage first, second;
  std::shared_ptr<ReportingJob> a = first.Go("http://one.example/", "one", "One: %d bytes");
  std::shared_ptr<ReportingJob> b = second.Go("http://two.example/", "two", "Two: %d bytes");
  ASSERT_TRUE(WaitUntil(AllWorkersDone, 10000));
  test::Pump(30);
  for (const auto& [page, job, prefix, total] :
       {std::tuple{&first, a, "One: ", "One: 3000 bytes"},
        std::tuple{&second, b, "Two: ", "Two: 4500 bytes"}}) {
    ASSERT_FALSE(page->shown.empty());
    for (const std::string& text : page->shown) EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    EXPECT_EQ(page->shown.back(), std::string(prefix) + "Connection closed");
    EXPECT_TRUE(job->Seen().Has(total)) << prefix;
    EXPECT_EQ(page->results, std::vector<std::string>{job->Keyword() + "|Ok"});
  }
}

TEST_F(JobTest, PageDestroyedMidFetchGetsNothingAndTheFetchEnds) {
  web.Serve("http://slow.example/", Slow(20, 10));
  auto page = std::make_unique<SlotPage>();
  std::shared_ptr<ReportingJob> job = page->Go("http://slow.example/", "kw");
  ASSERT_TRUE(WaitUntil([&] { return HasProgress(job->Seen()); }));
  page.reset();  // its connections go with it; the worker still holds the job
  ASSERT_TRUE(WaitUntil(AllWorkersDone, 10000));
  EXPECT_EQ(job->Ended(), "Ok");
}

TEST_F(JobTest, ProgramEndCutsRunningTransfersShort) {
  FakeWeb::Page silent;
  silent.silent = true;
  web.Serve("http://silent.example/", silent);
  // Reports a progress text every few milliseconds, which no one waits on.
  web.Serve("http://drip.example/", Slow(2000, 3));
  web.Serve("http://after.example/", {200, "after"});
  SlotPage page;
  std::shared_ptr<ReportingJob> quiet = page.Go("http://silent.example/", "quiet");
  std::shared_ptr<ReportingJob> busy = page.Go("http://drip.example/", "busy");
  ASSERT_TRUE(WaitUntil(
      [&] { return quiet->Seen().Has("Request sent to server") && HasProgress(busy->Seen()); }));
  EXPECT_TRUE(WaitForWorkers(4000));
  EXPECT_EQ(RunningWorkers(), 0);
  for (const auto& job : {quiet, busy}) EXPECT_EQ(job->Ended(), "Aborted") << job->Keyword();
  // Only the transfers running then are cut short.
  const FetchResult after = Fetch({.url = "http://after.example/"});
  EXPECT_EQ(after.status, FetchStatus::Ok);
  EXPECT_EQ(after.body, "after");
}

// Notes the thread it is destroyed on; its result's reading throws.
class ThrowingJob : public FetchJob {
 public:
  ThrowingJob(FetchRequest request, std::atomic<QThread*>& destroyedOn)
      : FetchJob(std::move(request)), m_destroyedOn(destroyedOn) {}
  ~ThrowingJob() override { m_destroyedOn.store(QThread::currentThread()); }

 private:
  void Finish(FetchResult) override { throw std::runtime_error("unreadable"); }
  std::atomic<QThread*>& m_destroyedOn;
};

TEST_F(JobTest, WorkThatThrowsStillEndsAndItsJobGoesOnTheUserInterfaceThread) {
  StartWorker([] { throw std::runtime_error("lost"); });
  EXPECT_TRUE(WaitUntil(AllWorkersDone));

  web.Serve("http://quick.example/", {200, "quick"});
  std::atomic<QThread*> destroyedOn{nullptr};
  auto job =
      std::make_shared<ThrowingJob>(FetchRequest{.url = "http://quick.example/"}, destroyedOn);
  StartJob(std::move(job));
  EXPECT_TRUE(WaitUntil([&] { return destroyedOn.load() != nullptr; }));
  EXPECT_EQ(destroyedOn.load(), QCoreApplication::instance()->thread());
}

}  // namespace
}  // namespace ts::net
