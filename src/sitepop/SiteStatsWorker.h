#pragma once
// The worker that fetches a site's details page for the "Site Pop" page.
#include <string>

#include "net/DownloadJob.h"

namespace ts::sitepop {

// What the worker hands the page with WM_SITE_RESULT (lParam points to it while the page
// handles the message). The site travels on its own, so a site holding "!" keeps its name.
struct SiteStatsResult {
  const DownloadJob* job;  // names the job, so the page can tell a stale result
  bool complete;           // the status was "Download complete"
  std::string site;
  std::string content;
};

// Thread procedure: runs the fetch, releases the job and, unless it was aborted or the page
// is gone, sends the page WM_SITE_RESULT; the page then shows the result (if complete),
// clears its slot and restores its Go caption, but only while the slot still holds this
// job. Returns 0.
int SiteStatsWorker(const JobRef& job);

}  // namespace ts::sitepop
