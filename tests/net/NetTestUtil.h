#pragma once
// A page window that records what its fetches send it, and a way to run one fetch as a
// worker would, for the download tests.
#include <mutex>
#include <string>
#include <vector>

#include "net/DownloadJob.h"
#include "platform/Window.h"

namespace ts::test {

class RecordingPage : public CWnd {
public:
  RecordingPage() { AttachWindow(); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::vector<std::string> Texts() const;
  std::size_t Count() const;
  bool Has(const std::string& text) const;
  void Close() { DetachWindow(); }

private:
  mutable std::mutex mutex_;
  std::vector<std::string> texts_;
};

// Fetches job on a worker, serving the page's messages until it ends; returns Fetch's result.
int RunFetch(const JobRef& job);
JobRef MakeJob(const std::string& url, const HWnd& page, const std::string& progressFormat = {},
               int byteLimit = 0);

}  // namespace ts::test
