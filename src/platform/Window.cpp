#include "platform/Window.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace ts {

namespace detail {
struct WindowSlot {
  // Written on the user-interface thread only; read from any thread.
  std::atomic<CWnd*> target{nullptr};
};
}  // namespace detail

namespace {

std::atomic<bool> g_shutDown{false};
// One lock and one condition serve all waiting senders; waits are short and few.
std::mutex g_sendMutex;
std::condition_variable g_sendDone;

struct PendingSend {
  bool done = false;
  LRESULT result = 0;
};

LRESULT Deliver(const std::shared_ptr<detail::WindowSlot>& slot, UINT message, WPARAM wParam,
                LPARAM lParam) {
  CWnd* target = slot->target.load();
  return target ? target->WindowProc(message, wParam, lParam) : 0;
}

}  // namespace

bool HWnd::IsWindow() const { return slot_ && slot_->target.load() != nullptr; }

CWnd* HWnd::Get() const { return slot_ ? slot_->target.load() : nullptr; }

CWnd::CWnd() : handle_(std::make_shared<detail::WindowSlot>()) {}

CWnd::~CWnd() { DetachWindow(); }

void CWnd::AttachWindow() { handle_.slot_->target.store(this); }

void CWnd::DetachWindow() { handle_.slot_->target.store(nullptr); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND) return OnCommand(static_cast<int>(wParam)) ? 1 : 0;
  return 0;
}

bool CWnd::OnCommand(int) { return false; }

bool IsUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

LRESULT SendMessage(const HWnd& window, UINT message, WPARAM wParam, LPARAM lParam) {
  static const std::atomic<bool> kNever{false};
  return SendMessageUnless(kNever, window, message, wParam, lParam);
}

LRESULT SendMessageUnless(const std::atomic<bool>& cancel, const HWnd& window, UINT message,
                          WPARAM wParam, LPARAM lParam) {
  if (!window.IsWindow() || g_shutDown.load() || cancel.load()) return 0;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return 0;
  if (IsUiThread()) return window.Get()->WindowProc(message, wParam, lParam);

  auto pending = std::make_shared<PendingSend>();
  // The lambda holds what it needs by value: the sender may have given up (shutdown) by the
  // time it runs.
  auto slot = window.slot_;
  const std::atomic<bool>* cancelFlag = &cancel;
  // Held from before the post: the handler's first act is to take it, which also makes the
  // hand-over of the captures visible to ThreadSanitizer (Qt's own queue lock is not).
  std::unique_lock<std::mutex> lock(g_sendMutex);
  bool queued = QMetaObject::invokeMethod(
      app,
      [pending, slot, message, wParam, lParam, cancelFlag] {
        bool skip;
        {
          // The sender leaves early only under this lock and after shutdown, so cancelFlag
          // is still alive whenever it is read here.
          std::lock_guard<std::mutex> lock(g_sendMutex);
          skip = g_shutDown.load() || cancelFlag->load();
        }
        LRESULT result = skip ? 0 : Deliver(slot, message, wParam, lParam);
        {
          std::lock_guard<std::mutex> lock(g_sendMutex);
          pending->result = result;
          pending->done = true;
        }
        g_sendDone.notify_all();
      },
      Qt::QueuedConnection);
  if (!queued) return 0;
  g_sendDone.wait(lock, [&] { return pending->done || g_shutDown.load(); });
  return pending->done ? pending->result : 0;
}

bool PostMessage(const HWnd& window, UINT message, WPARAM wParam, LPARAM lParam) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!window || !app || g_shutDown.load()) return false;
  auto slot = window.slot_;
  return QMetaObject::invokeMethod(
      app, [slot, message, wParam, lParam] { Deliver(slot, message, wParam, lParam); },
      Qt::QueuedConnection);
}

bool PostCommand(const HWnd& window, int id) {
  return PostMessage(window, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void ShutDownMessages() {
  {
    std::lock_guard<std::mutex> lock(g_sendMutex);
    g_shutDown.store(true);
  }
  g_sendDone.notify_all();
}

bool MessagesShutDown() { return g_shutDown.load(); }

}  // namespace ts
