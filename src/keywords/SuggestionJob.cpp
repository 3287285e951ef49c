#include "keywords/SuggestionJob.h"

namespace ts::keywords {

void SuggestionJob::Run() {
  Fetch();
  // What the retry looks for, the Overture rule looks for too: a page that was read for it
  // once is not read for it again. A second fetch is still to be looked at.
  UnavailableSentence sentence = UnavailableSentence::Unchecked;
  if (!Aborted()) {
    if (IsUnavailablePage(content)) {
      content.clear();
      Fetch();
    } else {
      sentence = UnavailableSentence::Absent;
    }
  }
  if (Aborted()) return;
  auto results = std::make_shared<KeywordResults>();
  results->keyword = keyword;
  const SuggestionOutcome outcome =
      ReadSuggestionPage(url, status, std::move(content), *results, sentence);
  emit finished(outcome, std::move(results));
}

}  // namespace ts::keywords
