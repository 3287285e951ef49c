// libs:
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string stripped = ts::StripTags(text);
  if (stripped.size() > size || stripped.find('<') != std::string::npos) __builtin_trap();
  return 0;
}
