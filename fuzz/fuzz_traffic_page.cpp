// libs: ts_sitepop_logic
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sitepop/TrafficStats.h"

// The statistics service's details page.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ts::sitepop;
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const TrafficStats stats = ParseTrafficPage(page);
  if (!stats.found && (stats.rank != NOT_RANKED || stats.links != 0)) __builtin_trap();
  InterpretSiteResult(page);
  return 0;
}
