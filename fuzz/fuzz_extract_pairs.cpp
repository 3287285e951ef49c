// libs: ts_keywords_logic
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keywords/Constants.h"
#include "keywords/SuggestionRules.h"

// A pair text: as many phrases as counts, none longer than the field limit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ts::keywords;
  std::vector<std::string> words, counts;
  ExtractPairs(std::string_view(reinterpret_cast<const char*>(data), size), words, counts);
  if (words.size() != counts.size()) __builtin_trap();
  for (const auto* list : {&words, &counts})
    for (const std::string& field : *list)
      if (field.size() > kFieldLimit) __builtin_trap();
  return 0;
}
