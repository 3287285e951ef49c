#pragma once
// How long the window stops answering, measured as the desktop sees it: a thread of the
// benchmark with its own X connection sends the window _NET_WM_PING, one at a time, about
// every millisecond, and times each answer (the window sends it back to the root window from
// its event loop). The longest round trip over a stretch is the longest the window froze.
// WM_PROTOCOLS and _NET_WM_PING are the X11 window-manager protocol's own names (ICCCM, EWMH):
// the probe speaks to the X server as a window manager does, beside the program's Qt loop.
#include <xcb/xcb.h>

#include <poll.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace ts::bench {

class WindowPing {
 public:
  explicit WindowPing(unsigned long window) : m_window(static_cast<xcb_window_t>(window)) {
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) throw std::runtime_error("no X display");
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_protocols = Atom("WM_PROTOCOLS");
    m_ping = Atom("_NET_WM_PING");
    // Qt sends its answer to the root window for structure notify and substructure redirect.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    m_thread = std::thread([this] { Run(); });
  }
  ~WindowPing() {
    m_stop = true;
    m_thread.join();
    xcb_disconnect(m_connection);
  }

  // A new stretch starts; the ping in flight counts from the moment it was sent.
  void Reset() {
    std::lock_guard lock(m_mutex);
    m_longest = 0;
  }
  double LongestMs() {
    std::lock_guard lock(m_mutex);
    const double inFlight = m_sentAt ? Ms(Clock::now() - *m_sentAt) : 0;
    return std::max(m_longest, inFlight);
  }

 private:
  using Clock = std::chrono::steady_clock;
  static double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  }

  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  void Send(uint32_t serial) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = m_window;
    event.type = m_protocols;
    event.data.data32[0] = m_ping;
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = m_window;
    event.data.data32[3] = serial;  // echoed back, which tells the answers apart
    xcb_send_event(m_connection, 0, m_window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(m_connection);
  }

  // True when the answer to serial came; false when asked to stop first.
  bool AwaitAnswer(uint32_t serial) {
    pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    while (!m_stop) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const bool answer =
            (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
            reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[0] == m_ping &&
            reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[3] == serial;
        std::free(event);
        if (answer) return true;
      }
      if (xcb_connection_has_error(m_connection)) return false;
      poll(&fd, 1, 20);
    }
    return false;
  }

  void Run() {
    for (uint32_t serial = 1; !m_stop; ++serial) {
      {
        std::lock_guard lock(m_mutex);
        m_sentAt = Clock::now();
      }
      Send(serial);
      if (!AwaitAnswer(serial)) return;
      {
        std::lock_guard lock(m_mutex);
        m_longest = std::max(m_longest, Ms(Clock::now() - *m_sentAt));
        m_sentAt.reset();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_window;
  xcb_window_t m_root = 0;
  xcb_atom_t m_protocols = 0, m_ping = 0;
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  double m_longest = 0;
  std::optional<Clock::time_point> m_sentAt;
  std::thread m_thread;
};

}  // namespace ts::bench
