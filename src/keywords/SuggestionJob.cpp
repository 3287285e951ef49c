#include "keywords/SuggestionJob.h"

namespace ts::keywords {

void SuggestionJob::Run() {
  Fetch();
  if (!Aborted() && IsUnavailablePage(content)) {
    content.clear();
    Fetch();
  }
  if (Aborted()) return;
  KeywordResults results;
  results.keyword = keyword;
  const SuggestionOutcome outcome = ReadSuggestionPage(url, status, content, results);
  emit finished(outcome, results.keyword, results.words, results.counts, failureReason);
}

}  // namespace ts::keywords
