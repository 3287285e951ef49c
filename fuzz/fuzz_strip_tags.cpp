// libs:
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Text.h"

#include "../tests/support/PlainText.h"

// The first byte picks where the cut begins; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (ts::StripTags(text) != ts::plain::StripTags(text)) __builtin_trap();
  const std::size_t begin = std::min<std::size_t>(data[0], text.size());
  for (const std::string_view closing : {std::string_view(), std::string_view("for now -LSK -->"),
                                         std::string_view("-->"), std::string_view("a>a>")}) {
    std::string fast(text);
    ts::CutStripTagsRemoveChars(fast, begin, text.size(), "-|", "\n\r\t", closing);
    const std::string expected = ts::plain::RemoveChars(
        ts::plain::ReplaceAll(ts::plain::StripTags(text.substr(begin)), closing, ""), "\n\r\t");
    if (fast != "-|" + expected) __builtin_trap();
  }
  return 0;
}
