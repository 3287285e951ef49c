#include "platform/Window.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "support/TestUtil.h"

namespace ts {

namespace {
class Recorder : public CWnd {
public:
  using CWnd::AttachWindow;
  using CWnd::DetachWindow;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    EXPECT_TRUE(IsUiThread());
    ++calls;
    last = message;
    return static_cast<LRESULT>(wParam) + lParam;
  }
  bool OnCommand(int) override { return true; }
  int calls = 0;
  UINT last = 0;
};
}  // namespace

TEST(Messages, SendFromWorkerRunsOnUiThreadAndReturnsResult) {
  Recorder r;
  r.AttachWindow();
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] { result = SendMessage(r.GetSafeHwnd(), WM_USER, 40, 2); });
  ASSERT_TRUE(test::WaitUntil([&] { return result.load() != -1; }));
  worker.join();
  EXPECT_EQ(result.load(), 42);
  EXPECT_EQ(r.calls, 1);
}

TEST(Messages, WindowGoneMeansNothingIsDelivered) {
  auto r = std::make_unique<Recorder>();
  HWnd handle = r->GetSafeHwnd();
  EXPECT_EQ(SendMessage(handle, WM_USER, 1, 1), 0);  // not created yet
  r->AttachWindow();
  EXPECT_TRUE(PostMessage(handle, WM_USER, 1, 1));
  r->DetachWindow();
  test::Pump();
  EXPECT_EQ(r->calls, 0);
  r.reset();
  EXPECT_FALSE(handle.IsWindow());
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] { result = SendMessage(handle, WM_USER, 1, 1); });
  worker.join();  // returns at once without the event loop
  EXPECT_EQ(result.load(), 0);
}

TEST(Messages, WindowDestroyedWhileWorkerWaits) {
  auto r = std::make_unique<Recorder>();
  r->AttachWindow();
  HWnd handle = r->GetSafeHwnd();
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] { result = SendMessage(handle, WM_USER, 5, 5); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  r.reset();  // the queued message now finds no window
  ASSERT_TRUE(test::WaitUntil([&] { return result.load() != -1; }));
  worker.join();
  EXPECT_EQ(result.load(), 0);
}

TEST(Messages, PostedCommandsArriveInOrder) {
  Recorder r;
  r.AttachWindow();
  PostCommand(r.GetSafeHwnd(), 7);
  PostMessage(r.GetSafeHwnd(), WM_USER + 9);
  EXPECT_EQ(r.calls, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return r.calls == 2; }));
  EXPECT_EQ(r.last, WM_USER + 9);
}

}  // namespace ts
