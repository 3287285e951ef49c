#include "sitepop/SiteStatsJob.h"

#include "net/NetTexts.h"

namespace ts::sitepop {

void SiteStatsJob::Run() {
  Fetch();
  if (!Aborted()) emit finished(status == net::kDownloadComplete, keyword, content);
}

}  // namespace ts::sitepop
