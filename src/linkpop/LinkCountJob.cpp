#include "linkpop/LinkCountJob.h"

#include "net/NetTexts.h"

namespace ts::linkpop {

void LinkCountJob::Run() {
  Fetch();
  if (Aborted()) return;
  std::vector<FoundCount> counts;
  if (status == net::kDownloadComplete) counts = ParseLinkCounts(content);
  emit finished(std::move(counts), failureReason);
}

}  // namespace ts::linkpop
