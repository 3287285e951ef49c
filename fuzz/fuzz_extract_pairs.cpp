// libs: ts_keywords_logic
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keywords/Constants.h"
#include "keywords/SuggestionRules.h"

#include "../tests/support/PlainRules.h"

// A pair text: as many phrases as counts, none longer than the field limit, as the
// word-for-word reference splits it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ts::keywords;
  std::vector<std::string> words, counts;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ExtractPairs(text, words, counts);
  if (words.size() != counts.size()) __builtin_trap();
  for (const auto* list : {&words, &counts})
    for (const std::string& field : *list)
      if (field.size() > kFieldLimit) __builtin_trap();
  ts::plain::Reading read;
  for (std::size_t i = 0; i < words.size(); ++i) read.rows.emplace_back(words[i], counts[i]);
  if (read != ts::plain::ExtractPairs(text)) __builtin_trap();
  return 0;
}
