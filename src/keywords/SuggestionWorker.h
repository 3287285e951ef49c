#pragma once
// The worker thread of a keyword search.
#include "net/DownloadJob.h"
#include "platform/Messages.h"

namespace ts::keywords {

// wParam of WM_KW_RESULTS: what lParam points at.
inline constexpr WPARAM kResultsKeywordOnly = 0;  // const char* keyword; the tab's arrays stand
inline constexpr WPARAM kResultsCarried = 1;      // const KeywordResults* from the worker
inline constexpr WPARAM kResultsFromCache = 2;    // the tab's own cache hit, kept by the tab

// Fetches the job's page (twice when Overture says it is unavailable), releases the job and,
// unless aborted or the tab is gone, restores the Go caption and tells the tab what it found.
void SuggestionWorker(const JobRef& job);

}  // namespace ts::keywords
