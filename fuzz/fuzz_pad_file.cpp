// libs: ts_pad_logic
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pad/PadRules.h"

// The pad file: no empty entry, no separator inside one, and a saved pad reads back the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ts::pad;
  const Entries entries = ParsePadFile(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const std::string& entry : entries)
    if (entry.empty() || entry.find_first_of("\r\n,") != std::string::npos) __builtin_trap();
  if (ParsePadFile(FormatPadFile(entries)) != entries) __builtin_trap();
  return 0;
}
