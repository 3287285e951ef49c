#include "linkpop/LinkPopWorker.h"

#include <algorithm>

#include "linkpop/LinkParsers.h"
#include "linkpop/LinkPopRules.h"

namespace ts::linkpop {

bool LinkSlots::AllEmptyLocked() const {
  return std::all_of(jobs.begin(), jobs.end(), [](const JobRef& job) { return !job; });
}

void LinkPopWorker(const LinkSlotsRef& shared, const JobRef& job, int search) {
  job->Fetch();
  const std::string status = job->GetStatus();
  const std::string content = job->GetContent();
  const std::string site = job->GetKeyword();
  const std::string progressFormat = job->GetProgressFormat();
  const HWnd page = job->page;

  bool aborted = false;
  bool lastOne = false;
  {
    std::lock_guard<std::mutex> lock(shared->lock);
    aborted = job->abort.load();
    if (!aborted && page.IsWindow()) {
      const int engine = EngineIndexIn(progressFormat);
      // Only our own job: the slot may already belong to a newer search.
      if (engine >= 0 && shared->jobs[static_cast<std::size_t>(engine)] == job)
        shared->jobs[static_cast<std::size_t>(engine)].reset();
      lastOne = shared->AllEmptyLocked();
    }
  }
  job->Release();
  if (aborted || !page.IsWindow()) return;

  if (lastOne) SendMessage(page, WM_LINK_WORKERS_DONE);
  if (status != kDownloadComplete) return;
  for (const FoundCount& found : ParseLinkCounts(content)) {
    const WorkerCount count{search, found.engine, CountMessageText(found.count, site)};
    SendMessage(page, WM_LINK_WORKER_COUNT, 0, reinterpret_cast<LPARAM>(&count));
  }
}

}  // namespace ts::linkpop
