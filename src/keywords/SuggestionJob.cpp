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
  SuggestionOutcome outcome = SuggestionOutcome::ToolDown;
  if (result.Ok())
    outcome = ReadSuggestionPage(Request().url, result.body, results);
  else if (result.status == net::FetchStatus::NetworkError)
    outcome = SuggestionOutcome::NoAnswer;
  emit finished(outcome, results.keyword, results.words, results.counts, result.reason,
                result.failure);
}

}  // namespace ts::keywords
