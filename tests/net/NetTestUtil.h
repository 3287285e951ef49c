#pragma once
// A page window that records what its fetches send it, a way to run one fetch as a worker
// would, and the fixture of the download tests.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "net/DownloadJob.h"
#include "platform/Window.h"
#include "support/FakeWeb.h"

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

// A fake web reached through the proxy variables (and trusted), short time-outs, and a page
// for the jobs' texts; at the end it waits for every worker.
class FetchFixture : public ::testing::Test {
protected:
  FetchFixture();
  ~FetchFixture() override;
  JobRef Job(const std::string& url, const std::string& format = {}, int byteLimit = 0) {
    return MakeJob(url, page.GetSafeHwnd(), format, byteLimit);
  }

  FakeWeb web;
  ScopedProxy proxy{web};
  RecordingPage page;
};

}  // namespace ts::test
