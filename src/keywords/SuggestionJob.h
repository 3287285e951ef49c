#pragma once
// The fetch of a keyword search.
#include <string>
#include <vector>

#include "keywords/SuggestionRules.h"
#include "net/DownloadJob.h"

namespace ts::keywords {

class SuggestionJob : public net::DownloadJob {
  Q_OBJECT

 public:
  // Worker thread: fetches the page (twice when Overture says it is unavailable), reads it
  // and, unless aborted, reports what it found.
  void Run();

 signals:
  // words and counts: the rows found (with Results); failureReason: why the page did not
  // come, empty when it did. Each argument is copied for the page as the signal is sent.
  void finished(ts::keywords::SuggestionOutcome outcome, const std::string& keyword,
                const std::vector<std::string>& words, const std::vector<std::string>& counts,
                const std::string& failureReason);
};

}  // namespace ts::keywords
