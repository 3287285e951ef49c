// libs:
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Text.h"

#include "../tests/support/PlainText.h"

// The replacement must agree with the plain reference on any text and needle: the first byte
// of the input says how long the needle is.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t needleSize = 1 + data[0] % 24;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (rest.size() < needleSize) return 0;
  const std::string_view needle = rest.substr(0, needleSize);
  const std::string_view text = rest.substr(needleSize);
  for (std::string_view to :
       {std::string_view(), std::string_view("|"), needle, std::string_view("|-|-|-|")}) {
    if (ts::core::ReplaceAll(text, needle, to) !=
        ts::plain::ReplaceAll(std::string(text), needle, to))
      __builtin_trap();
  }
  return 0;
}
