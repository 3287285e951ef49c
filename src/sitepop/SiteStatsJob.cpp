#include "sitepop/SiteStatsJob.h"

namespace ts::sitepop {

void SiteStatsJob::Finish(net::FetchResult result) {
  if (result.Ok())
    emit finished(m_site, InterpretSiteResult(result.body), {});
  else
    emit finished(m_site, SiteResult(), result.reason);
}

}  // namespace ts::sitepop
