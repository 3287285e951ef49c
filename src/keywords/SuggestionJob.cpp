#include "keywords/SuggestionJob.h"

namespace ts::keywords {

void SuggestionJob::Finish(net::FetchResult result) {
  if (IsUnavailablePage(result.body)) {
    result = Fetch(Request());
    if (Aborted()) return;
  }
  KeywordResults results;
  results.keyword = m_keyword;
  // An error answer's page is the server's, not the engine's list.
  const SuggestionOutcome outcome = result.Ok()
                                        ? ReadSuggestionPage(Request().url, result.body, results)
                                        : SuggestionOutcome::ToolDown;
  emit finished(outcome, results.keyword, results.words, results.counts, result.reason);
}

}  // namespace ts::keywords
