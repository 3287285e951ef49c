// libs: ts_linkpop_logic
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Archive.h"
#include "linkpop/LinkCache.h"

// A "LinkPop.lnp" file: whatever loads must save to bytes that load back to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ts::linkpop::LinkCache cache;
  cache.Initialise(100);
  try {
    cache.ReadFrom(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const ts::core::ArchiveError&) {
    if (cache.Count() != 0) __builtin_trap();
    return 0;
  }
  const std::string saved = cache.Bytes();
  ts::linkpop::LinkCache again;
  again.Initialise(100);
  again.ReadFrom(saved);
  if (again.Bytes() != saved) __builtin_trap();
  return 0;
}
