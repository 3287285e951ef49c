#pragma once
// The message layer: what stood where window messages stood.
//
// A CWnd receives messages in WindowProc and commands in OnCommand. Its window "exists"
// between AttachWindow() and DetachWindow(); only then do messages reach it. An HWnd is a
// handle that any thread may hold and that outlives the window: once the window is gone,
// SendMessage through it returns 0 at once and posted messages are dropped.
#include <atomic>
#include <memory>

#include "platform/Messages.h"

namespace ts {

class CWnd;
namespace detail {
struct WindowSlot;
}

class HWnd {
public:
  HWnd() = default;
  // True while the window exists. Any thread.
  bool IsWindow() const;
  // The window object, or null when it is gone. User-interface thread only.
  CWnd* Get() const;
  bool operator==(const HWnd& other) const { return slot_ == other.slot_; }
  explicit operator bool() const { return static_cast<bool>(slot_); }

private:
  friend class CWnd;
  friend LRESULT SendMessage(const HWnd&, UINT, WPARAM, LPARAM);
  friend LRESULT SendMessageUnless(const std::atomic<bool>&, const HWnd&, UINT, WPARAM, LPARAM);
  friend bool PostMessage(const HWnd&, UINT, WPARAM, LPARAM);
  explicit HWnd(std::shared_ptr<detail::WindowSlot> slot) : slot_(std::move(slot)) {}
  std::shared_ptr<detail::WindowSlot> slot_;
};

class CWnd {
public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Default: WM_COMMAND goes to OnCommand; everything else returns 0.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Returns true when the command was handled.
  virtual bool OnCommand(int id);

  HWnd GetSafeHwnd() const { return handle_; }
  bool HasWindow() const { return handle_.IsWindow(); }

protected:
  // The window comes into being / goes away. DetachWindow is also run by the destructor,
  // so a worker that still holds the handle finds no window and delivers nothing.
  void AttachWindow();
  void DetachWindow();

private:
  HWnd handle_;
};

// Runs the message on the user-interface thread and returns its result. Called from a worker
// thread it blocks until the user-interface thread has handled it. Returns 0 at once when the
// window does not exist (or the program is closing).
LRESULT SendMessage(const HWnd& window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// As SendMessage, but the message is dropped (result 0) when cancel is set by the time the
// user-interface thread would handle it: a flag set on that thread (an abort) thus stops
// even a message already on its way. cancel must outlive the call.
LRESULT SendMessageUnless(const std::atomic<bool>& cancel, const HWnd& window, UINT message,
                          WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message for the user-interface thread; dropped if the window is gone by then.
bool PostMessage(const HWnd& window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues a WM_COMMAND for the control or menu id.
bool PostCommand(const HWnd& window, int id);

// True on the thread that runs the user interface (the thread of the Qt application object).
bool IsUiThread();

// At program end: from now on SendMessage returns 0 at once, and workers waiting in
// SendMessage are released with 0.
void ShutDownMessages();
bool MessagesShutDown();

}  // namespace ts
