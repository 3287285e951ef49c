#include "linkpop/LinkCache.h"

#include "core/Archive.h"

namespace ts::linkpop {

void LinkCache::ReadFrom(std::string_view bytes) {
  try {
    m_slots.Parse(bytes);
  } catch (const core::ArchiveError&) {
    m_slots.Clear();
    throw;
  }
}

}  // namespace ts::linkpop
