// libs: ts_sitepop_logic
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sitepop/Constants.h"
#include "sitepop/SiteList.h"

// A "zedovozu.psy" file: the rows read so far survive damage, and saved rows read back equal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ts::sitepop;
  const SiteListLoad load =
      ParseSiteList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (load.damaged == load.error.empty()) __builtin_trap();
  const SiteListLoad again = ParseSiteList(SerializeSiteList(load.rows));
  if (again.damaged) __builtin_trap();
  if (load.rows.size() <= static_cast<std::size_t>(kMaxSiteRows) && again.rows != load.rows)
    __builtin_trap();
  return 0;
}
