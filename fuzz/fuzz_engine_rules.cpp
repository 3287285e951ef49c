// libs: ts_keywords_logic
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "keywords/Constants.h"
#include "keywords/Engines.h"
#include "keywords/SuggestionRules.h"
#include "net/NetTexts.h"

#include "../tests/support/PlainRules.h"

// A downloaded suggestion page for one of the engines (chosen by the first byte), read as the
// word-for-word reference reads it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ts::keywords;
  if (size == 0) return 0;
  static const struct {
    std::string url;
    ts::plain::Rule rule;
    bool secure;
  } kEngines[] = {
      {SuggestionAddress(kOverture, false, false, "camera"), ts::plain::Rule::Overture, false},
      {SuggestionAddress(kOvertureUk, true, false, "camera"), ts::plain::Rule::Overture, false},
      {SuggestionAddress(kOverture, false, true, "camera"), ts::plain::Rule::Overture, true},
      {SuggestionAddress(kLycos, false, false, "camera"), ts::plain::Rule::Lycos, false},
      {SuggestionAddress(kTeoma, false, false, "camera"), ts::plain::Rule::Teoma, false},
  };
  const auto& engine = kEngines[data[0] % std::size(kEngines)];
  const std::string page(reinterpret_cast<const char*>(data + 1), size - 1);
  KeywordResults results;
  const SuggestionOutcome outcome = ReadSuggestionPage(engine.url, page, results);
  ts::plain::Reading read;
  read.outcome = outcome == SuggestionOutcome::NoSuggestions ? ts::plain::Outcome::NoSuggestions
                 : outcome == SuggestionOutcome::ToolDown    ? ts::plain::Outcome::ToolDown
                                                             : ts::plain::Outcome::Results;
  if (results.words.size() != results.counts.size()) __builtin_trap();
  for (std::size_t i = 0; i < results.words.size(); ++i)
    read.rows.emplace_back(results.words[i], results.counts[i]);
  if (read != ts::plain::Read(engine.rule, page, engine.secure)) __builtin_trap();
  return 0;
}
