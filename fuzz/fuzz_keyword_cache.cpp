// libs: ts_keywords_logic
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Archive.h"
#include "keywords/KeywordCache.h"

// A ".qmk" file: whatever loads must save to bytes that load back to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ts::keywords::KeywordCache cache;
  cache.Initialise(ts::keywords::kCacheSlots);
  try {
    cache.Parse(bytes);
  } catch (const ts::core::ArchiveError&) {
    return 0;
  }
  const std::string saved = cache.Serialize();
  ts::keywords::KeywordCache again;
  again.Initialise(ts::keywords::kCacheSlots);
  again.Parse(saved);
  if (again.Serialize() != saved) __builtin_trap();
  return 0;
}
