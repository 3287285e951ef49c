// libs:
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Text.h"

#include "../tests/support/PlainText.h"

// The tag stripper and the removal of line breaks and tabs, against the plain references.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string stripped = ts::core::StripTags(text);
  if (stripped != ts::plain::StripTags(text)) __builtin_trap();
  if (stripped.find('<') != std::string::npos) __builtin_trap();
  if (ts::core::RemoveChars(text, "\n\r\t") != ts::plain::RemoveChars(std::string(text), "\n\r\t"))
    __builtin_trap();
  return 0;
}
