#pragma once
// The fetch of a keyword search.
#include <memory>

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
  void finished(ts::keywords::SuggestionOutcome outcome,
                std::shared_ptr<const ts::keywords::KeywordResults> results);
};

}  // namespace ts::keywords
