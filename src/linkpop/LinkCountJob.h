#pragma once
// The fetch of one engine's link count.
#include <vector>

#include "linkpop/LinkParsers.h"
#include "net/DownloadJob.h"

namespace ts::linkpop {

class LinkCountJob : public net::DownloadJob {
  Q_OBJECT

 public:
  // Worker thread: fetches the engine's page and, unless aborted, reports the counts found
  // on it (none when the download failed).
  void Run();

 signals:
  // failureReason: why the page did not come, empty when it did.
  void finished(std::vector<ts::linkpop::FoundCount> counts, std::string failureReason);
};

}  // namespace ts::linkpop
