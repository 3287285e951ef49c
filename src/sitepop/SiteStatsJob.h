#pragma once
// The fetch of a site's details page for the "Site Pop" page.
#include <string>

#include "net/DownloadJob.h"

namespace ts::sitepop {

class SiteStatsJob : public net::DownloadJob {
  Q_OBJECT

 public:
  // Worker thread: runs the fetch and, unless aborted, reports the page. The site travels
  // on its own, so a site holding "!" keeps its name.
  void Run();

 signals:
  // complete: the status was "Download complete".
  void finished(bool complete, const std::string& site, const std::string& content);
};

}  // namespace ts::sitepop
