#pragma once
// The fetch of a keyword search.
#include <string>
#include <vector>

#include "keywords/SuggestionRules.h"
#include "net/FetchJob.h"

namespace ts::keywords {

class SuggestionJob : public net::FetchJob {
  Q_OBJECT

 public:
  SuggestionJob(net::FetchRequest request, std::string keyword)
      : FetchJob(std::move(request)), m_keyword(std::move(keyword)) {}

 signals:
  // words and counts: the rows found (with Results); failureReason: why the page did not
  // come (with ToolDown), empty when it did. Each argument is copied for the page as the
  // signal is sent.
  void finished(ts::keywords::SuggestionOutcome outcome, const std::string& keyword,
                const std::vector<std::string>& words, const std::vector<std::string>& counts,
                const std::string& failureReason, ts::net::Failure failure);

 private:
  // Asks again once when Overture says it is unavailable, then reads the page.
  void Finish(net::FetchResult result) override;

  const std::string m_keyword;
};

}  // namespace ts::keywords
