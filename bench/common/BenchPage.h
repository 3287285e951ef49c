#pragma once
// A page for a Fetch to tell its progress to: it receives every text on the user-interface
// thread and does the least a page could with it.
#include <cstring>

#include "platform/Messages.h"
#include "platform/Window.h"

namespace ts::bench {

class BenchPage : public CWnd {
public:
  BenchPage() { AttachWindow(); }
  LRESULT WindowProc(UINT message, WPARAM, LPARAM lParam) override {
    if (message != WM_STATUSTEXT) return 0;
    lastLength = std::strlen(reinterpret_cast<const char*>(lParam));
    ++count;
    return 1;
  }
  std::size_t lastLength = 0;
  long count = 0;
};

}  // namespace ts::bench
