#include "net/NetTestUtil.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "net/Fetch.h"
#include "support/TestUtil.h"

namespace ts::test {

LRESULT RecordingPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_STATUSTEXT && wParam == STATUSTEXT_WPARAM) {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.emplace_back(reinterpret_cast<const char*>(lParam));
    return 1;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

std::vector<std::string> RecordingPage::Texts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return texts_;
}

std::size_t RecordingPage::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return texts_.size();
}

bool RecordingPage::Has(const std::string& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::find(texts_.begin(), texts_.end(), text) != texts_.end();
}

int RunFetch(const JobRef& job) {
  auto result = std::make_shared<std::atomic<int>>(-1);
  StartWorker([job, result] {
    const int code = job->Fetch();
    job->Release();
    result->store(code);
  });
  WaitUntil([&] { return result->load() >= 0; }, 20000);
  return result->load();
}

JobRef MakeJob(const std::string& url, const HWnd& page, const std::string& progressFormat,
               int byteLimit) {
  auto job = std::make_shared<DownloadJob>();
  job->SetUrl(url);
  job->page = page;
  job->SetProgressFormat(progressFormat);
  job->byteLimit = byteLimit;
  return job;
}

FetchFixture::FetchFixture() { SetFetchTimeoutsForTesting(5000, 5); }

FetchFixture::~FetchFixture() {
  WaitUntil([] { return RunningWorkers() == 0; }, 15000);
  ResetFetchTimeouts();
}

}  // namespace ts::test
