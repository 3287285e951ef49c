#include "keywords/SuggestionJob.h"

namespace ts::keywords {

void SuggestionJob::Run() {
  Fetch();
  if (!Aborted() && IsUnavailablePage(content)) {
    content.clear();
    Fetch();
  }
  if (Aborted()) return;
  auto results = std::make_shared<KeywordResults>();
  results->keyword = keyword;
  const SuggestionOutcome outcome =
      ReadSuggestionPage(url, status, content, *results);
  emit finished(outcome, std::move(results));
}

}  // namespace ts::keywords
