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

namespace ts {
namespace {

using test::FakeWeb;
using test::WaitUntil;

constexpr UINT WM_TEST_RESULT = WM_USER + 1;

// A page with one job slot and the common worker frame, as the fetching pages have.
class SlotPage : public test::RecordingPage {
public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TEST_RESULT) {
      results.emplace_back(reinterpret_cast<const char*>(lParam));
      return 1;
    }
    return RecordingPage::WindowProc(message, wParam, lParam);
  }

  JobRef Go(const std::string& url, const std::string& keyword) {
    auto job = test::MakeJob(url, GetSafeHwnd());
    job->SetKeyword(keyword);
    slot = job;
    StartWorker([job] { Worker(job); });
    return job;
  }

  void Abort() {
    if (slot) slot->RequestAbort();
    slot.reset();
  }

  static void Worker(const JobRef& job) {
    job->Fetch();
    const bool aborted = job->abort.load();
    const HWnd page = job->page;
    const std::string keyword = job->GetKeyword() + "|" + job->GetStatus();
    job->Release();
    if (!aborted && page.IsWindow())
      SendMessage(page, WM_TEST_RESULT, 0, reinterpret_cast<LPARAM>(keyword.c_str()));
  }

  JobRef slot;
  std::vector<std::string> results;
};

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
  EXPECT_FALSE(job.abort.load());
  EXPECT_EQ(job.byteLimit, 0);
  EXPECT_TRUE(job.GetUrl().empty() && job.GetKeyword().empty() && job.GetContent().empty() &&
              job.GetStatus().empty() && job.GetProgressFormat().empty());
  EXPECT_FALSE(job.page);
  EXPECT_FALSE(job.Released());
}

TEST_F(JobTest, AbortAfterReleaseLeavesTheJobAlone) {
  DownloadJob job;
  job.Release();
  job.RequestAbort();
  EXPECT_TRUE(job.Released());
  EXPECT_FALSE(job.abort.load());
  // ...but the page's wish still reaches the worker's last messages.
  EXPECT_TRUE(job.withdrawn.load());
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
  for (const Case& c :
       {Case{"while the body flows", Slow(400, 15),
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
    ASSERT_TRUE(WaitUntil([&] { return job->Released(); }, 10000)) << c.moment;
    test::Pump(30);
    EXPECT_EQ(page.Count(), seen) << c.moment;
    EXPECT_TRUE(page.results.empty()) << c.moment;
    EXPECT_EQ(job->GetStatus(), net::kAborted) << c.moment;
    EXPECT_LE(job->GetContent().size(), c.served.body.size() / 2) << c.moment;
    EXPECT_EQ(job->failureReason, "") << c.moment;
  }
}

TEST_F(JobTest, AbortBeforeTheFetchStartsSendsNothingAndAsksNothing) {
  web.Serve("http://quick.example/", {200, std::string(3000, 'q')});
  test::RecordingPage page;
  JobRef job = test::MakeJob("http://quick.example/", page.GetSafeHwnd());
  job->RequestAbort();
  EXPECT_EQ(test::RunFetch(job), 2);
  EXPECT_EQ(job->GetStatus(), net::kAborted);
  EXPECT_EQ(job->GetContent(), "");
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
  ASSERT_TRUE(WaitUntil([&] { return old->Released() && fresh->Released(); }, 10000));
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
  JobRef a = test::MakeJob("http://one.example/", first.GetSafeHwnd(), "One: %d bytes");
  JobRef b = test::MakeJob("http://two.example/", second.GetSafeHwnd(), "Two: %d bytes");
  StartWorker([a] { a->Fetch(); a->Release(); });
  StartWorker([b] { b->Fetch(); b->Release(); });
  ASSERT_TRUE(WaitUntil([&] { return a->Released() && b->Released(); }, 10000));
  for (const auto& [page, prefix, total] :
       {std::tuple{&first, "One: ", "One: 3000 bytes"}, {&second, "Two: ", "Two: 4500 bytes"}}) {
    const std::vector<std::string> texts = page->Texts();
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts) EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    EXPECT_TRUE(page->Has(total)) << prefix;
  }
}

TEST_F(JobTest, PageDestroyedMidFetchGetsNothingAndTheJobIsReleased) {
  web.Serve("http://slow.example/", Slow(20, 10));
  auto page = std::make_unique<SlotPage>();
  JobRef job = page->Go("http://slow.example/", "kw");
  ASSERT_TRUE(WaitUntil([&] { return HasProgress(*page); }));
  page.reset();  // detaches its window; the worker still holds the job
  ASSERT_TRUE(WaitUntil([&] { return job->Released(); }, 10000));
  EXPECT_EQ(job->GetStatus(), kDownloadComplete);
}

TEST_F(JobTest, ProgramEndCutsRunningTransfersShort) {
  FakeWeb::Page silent;
  silent.silent = true;
  web.Serve("http://silent.example/", silent);
  // Sends a progress text every few milliseconds: the wait must keep serving them.
  web.Serve("http://drip.example/", Slow(2000, 3));
  web.Serve("http://after.example/", {200, "after"});
  SlotPage page;
  JobRef quiet = page.Go("http://silent.example/", "quiet");
  JobRef busy = page.Go("http://drip.example/", "busy");
  ASSERT_TRUE(WaitUntil([&] { return page.Has("Request sent to server") && HasProgress(page); }));
  EXPECT_TRUE(WaitForWorkers(4000));
  EXPECT_EQ(RunningWorkers(), 0);
  for (const JobRef& job : {quiet, busy}) {
    EXPECT_TRUE(job->Released()) << job->GetKeyword();
    EXPECT_NE(job->GetStatus(), kDownloadComplete) << job->GetKeyword();
  }
  // Only the transfers running then are cut short.
  JobRef after = test::MakeJob("http://after.example/", HWnd());
  EXPECT_EQ(test::RunFetch(after), 0);
  EXPECT_EQ(after->GetContent(), "after");
}

TEST_F(JobTest, WorkerThatThrowsStillEnds) {
  StartWorker([] { throw std::runtime_error("lost"); });
  EXPECT_TRUE(WaitUntil([] { return RunningWorkers() == 0; }));
}

}  // namespace
}  // namespace ts
