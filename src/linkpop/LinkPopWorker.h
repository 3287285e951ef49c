#pragma once
// The worker of one link count download, and the four job slots it shares with the page.
#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "linkpop/Constants.h"
#include "net/DownloadJob.h"

namespace ts::linkpop {

// One slot per engine. The lock is held for every test or change of a slot and of a job's
// abort flag, never while a message is sent.
struct LinkSlots {
  std::mutex lock;
  std::array<JobRef, kEngineCount> jobs;
  bool AllEmptyLocked() const;
};
using LinkSlotsRef = std::shared_ptr<LinkSlots>;

// Page-private: a worker emptied the last slot. The page sets "Go!" only if all slots are
// still empty when this arrives (a new search may have started in between).
inline constexpr UINT WM_LINK_WORKERS_DONE = WM_USER + 20;

// Page-private: a count found by a worker (lParam: const WorkerCount*). Its counts arrive
// after it has left its slot, so the page takes them only while no newer Go has started:
// an old search's count must neither show during a new one nor be stored with its texts.
inline constexpr UINT WM_LINK_WORKER_COUNT = WM_USER + 21;
struct WorkerCount {
  int search;  // the page's search number when the worker was started
  int engine;
  std::string text;  // as WM_LINK_COUNT's: the count, "&" and the site
};

// Runs on the worker thread with the job it was started for: fetches, empties its own slot
// (unless aborted), then sends the counts found on the page as WM_LINK_WORKER_COUNT.
void LinkPopWorker(const LinkSlotsRef& shared, const JobRef& job, int search);

}  // namespace ts::linkpop
