#include "keywords/SuggestionWorker.h"

#include "keywords/Constants.h"
#include "keywords/SuggestionRules.h"
#include "platform/Window.h"

namespace ts::keywords {

void SuggestionWorker(const JobRef& job) {
  job->Fetch();
  std::string status = job->GetStatus();
  bool aborted = job->abort;
  std::string content = job->GetContent();
  if (!aborted && IsUnavailablePage(content)) {
    job->content.clear();
    job->Fetch();
    status = job->GetStatus();
    aborted = job->abort;
    content = job->GetContent();
  }
  const HWnd page = job->page;
  const std::string url = job->GetUrl();
  const std::string keyword = job->GetKeyword();
  job->Release();
  // An abort that arrived while the job was being released still counts.
  if (aborted || job->abort || !page.IsWindow()) return;

  // From here on an Abort the tab handles first (it withdraws the job) stops every message.
  const std::atomic<bool>& withdrawn = job->withdrawn;
  SendMessageUnless(withdrawn, page, WM_SETTEXT, IDC_GO, reinterpret_cast<LPARAM>(kGoText));
  KeywordResults results;
  results.keyword = keyword;
  switch (ReadSuggestionPage(url, status, content, results)) {
    case SuggestionOutcome::Results:
      SendMessageUnless(withdrawn, page, WM_KW_RESULTS, kResultsCarried,
                        reinterpret_cast<LPARAM>(&results));
      break;
    case SuggestionOutcome::NoSuggestions:
      SendMessageUnless(withdrawn, page, WM_KW_NONE, 0, reinterpret_cast<LPARAM>(keyword.c_str()));
      break;
    case SuggestionOutcome::ToolDown:
      SendMessageUnless(withdrawn, page, WM_KW_TOOLDOWN, 0, 0);
      break;
    case SuggestionOutcome::NotParsed:
      break;
  }
}

}  // namespace ts::keywords
