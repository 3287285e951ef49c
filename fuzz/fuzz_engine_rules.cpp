// libs: ts_keywords_logic
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "keywords/Constants.h"
#include "keywords/Engines.h"
#include "keywords/SuggestionRules.h"
#include "net/DownloadJob.h"

// A downloaded suggestion page for one of the engines (chosen by the first byte).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ts::keywords;
  if (size == 0) return 0;
  static const std::string kUrls[] = {
      SuggestionAddress(kOverture, false, false, "camera"),
      SuggestionAddress(kOvertureUk, true, false, "camera"),
      SuggestionAddress(kOverture, false, true, "camera"),
      SuggestionAddress(kLycos, false, false, "camera"),
      SuggestionAddress(kTeoma, false, false, "camera"),
  };
  const std::string& url = kUrls[data[0] % std::size(kUrls)];
  const std::string_view page(reinterpret_cast<const char*>(data + 1), size - 1);
  KeywordResults results;
  ReadSuggestionPage(url, ts::net::kDownloadComplete, std::string(page), results);
  // Every row lies inside the text it was cut from.
  for (const KeywordResults::Row& row : results.rows)
    if (std::size_t{row.wordAt} + row.wordSize > results.text.size() ||
        std::size_t{row.countAt} + row.countSize > results.text.size())
      __builtin_trap();
  IsUnavailablePage(page);
  return 0;
}
