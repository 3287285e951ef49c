#include "sitepop/SiteStatsWorker.h"

namespace ts::sitepop {

int SiteStatsWorker(const JobRef& job) {
  job->Fetch();
  SiteStatsResult result{job.get(), job->GetStatus() == kDownloadComplete, job->GetKeyword(),
                         job->GetContent()};
  const bool aborted = job->abort.load();
  const HWnd page = job->page;
  job->Release();
  if (aborted || !page.IsWindow()) return 0;
  // The job stays allocated (we hold it) while the page compares it with its slot.
  SendMessage(page, WM_SITE_RESULT, SITE_RESULT_WPARAM, reinterpret_cast<LPARAM>(&result));
  return 0;
}

}  // namespace ts::sitepop
