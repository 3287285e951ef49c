// libs:
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Archive.h"

// Any bytes: a stream of strings read until the end or the first error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ts::core::ArchiveReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    while (!reader.AtEnd()) reader.ReadString();
  } catch (const ts::core::ArchiveError&) {
  }
  return 0;
}
