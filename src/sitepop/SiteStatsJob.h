#pragma once
// The fetch of a site's details page for the "Site Pop" page.
#include <string>

#include "net/DownloadJob.h"
#include "sitepop/TrafficStats.h"

namespace ts::sitepop {

class SiteStatsJob : public net::DownloadJob {
  Q_OBJECT

 public:
  // Worker thread: runs the fetch and, unless aborted, reports what the page says. The site
  // travels on its own, so a site holding "!" keeps its name.
  void Run();

 signals:
  // complete: the status was "Download complete" (and result is what the page says);
  // failureReason: why the page did not come, empty when it did.
  void finished(bool complete, const std::string& site, const ts::sitepop::SiteResult& result,
                const std::string& failureReason);
};

}  // namespace ts::sitepop
