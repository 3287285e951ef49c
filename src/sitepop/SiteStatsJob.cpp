#include "sitepop/SiteStatsJob.h"

#include "net/NetTexts.h"

namespace ts::sitepop {

void SiteStatsJob::Run() {
  Fetch();
  if (Aborted()) return;
  const bool complete = status == net::kDownloadComplete;
  emit finished(complete, keyword, complete ? InterpretSiteResult(content) : SiteResult(),
                failureReason);
}

}  // namespace ts::sitepop
