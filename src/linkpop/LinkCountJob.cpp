#include "linkpop/LinkCountJob.h"

namespace ts::linkpop {

void LinkCountJob::Finish(net::FetchResult result) {
  std::vector<FoundCount> counts;
  // An error page is read too: the parsers find no count on it, and its reason is shown.
  if (result.Answered()) counts = ParseLinkCounts(result.body);
  emit finished(std::move(counts), std::move(result.reason),
                result.status != net::FetchStatus::NetworkError);
}

}  // namespace ts::linkpop
