#include "keywords/KeywordCache.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "keywords/SuggestionRules.h"
#include "platform/Archive.h"
#include "platform/FileIo.h"
#include "platform/Text.h"

namespace ts::keywords {

namespace {

// A slot with more than one element takes part in searches.
bool Matches(const KeywordCache::Slot& slot, const std::string& keyword) {
  return slot.size() > 1 && EqualsNoCase(slot[0], keyword);
}

// The pair count is a u16 in the file; more pairs than that are not written.
std::size_t SavedPairs(const KeywordCache::Slot& slot) {
  const std::size_t pairs = slot.empty() ? 0 : (slot.size() - 1) / 2;
  return std::min<std::size_t>(pairs, std::numeric_limits<std::uint16_t>::max());
}

}  // namespace

int KeywordCache::Limit() const { return std::clamp(m_historySize, 0, kCacheSlots); }

void KeywordCache::Initialise(int historySize) {
  m_historySize = historySize;
  m_cacheCount = 0;
  m_nextSlot = 0;
}

bool KeywordCache::LookupCache(const std::string& keyword, std::vector<std::string>& words,
                               std::vector<std::string>& counts) const {
  for (int i = 0; i < m_cacheCount; ++i) {
    const Slot& slot = GetSlot(i);
    if (!Matches(slot, keyword)) continue;
    words.clear();
    counts.clear();
    const std::size_t pairs = (slot.size() - 1) / 2;
    for (std::size_t k = 0; k < pairs; ++k) {
      words.push_back(CutField(slot[2 * k + 1]));
      counts.push_back(CutField(slot[2 * k + 2]));
    }
    return true;
  }
  return false;
}

void KeywordCache::StoreInCache(const std::string& keyword, const std::vector<std::string>& words,
                                const std::vector<std::string>& counts) {
  if (m_cacheCount < 0) return;
  for (int i = 0; i < m_cacheCount; ++i) {
    if (Matches(GetSlot(i), keyword)) {
      FillCacheEntry(i, keyword, words, counts);
      return;
    }
  }
  const int limit = Limit();
  if (limit == 0) return;
  ++m_cacheCount;
  if (m_cacheCount > limit) {
    m_cacheCount = limit;
    if (m_nextSlot >= limit) m_nextSlot = 0;
    FillCacheEntry(m_nextSlot, keyword, words, counts);
    ++m_nextSlot;
  } else {
    FillCacheEntry(m_cacheCount - 1, keyword, words, counts);
  }
}

void KeywordCache::FillCacheEntry(int index, const std::string& keyword,
                                  const std::vector<std::string>& words,
                                  const std::vector<std::string>& counts) {
  Slot& slot = m_cache[static_cast<std::size_t>(index)];
  slot.clear();
  const std::size_t pairs = std::min(words.size(), counts.size());
  slot.reserve(1 + 2 * pairs);
  slot.push_back(keyword);
  for (std::size_t i = 0; i < pairs; ++i) {
    slot.push_back(words[i]);
    slot.push_back(counts[i]);
  }
}

void KeywordCache::Wipe() {
  m_cacheCount = 0;
  m_nextSlot = 0;
}

std::string KeywordCache::Serialize() const {
  ArchiveWriter out;
  const int n = std::clamp(std::min(m_cacheCount, m_historySize), 0, kCacheSlots);
  out.WriteU16(static_cast<std::uint16_t>(n));
  for (int i = 0; i < n; ++i) {
    const Slot& slot = GetSlot(i);
    const std::size_t pairs = SavedPairs(slot);
    out.WriteU16(static_cast<std::uint16_t>(pairs));
    out.WriteString(slot.empty() ? std::string() : slot[0]);
    for (std::size_t k = 1; k <= 2 * pairs; ++k) out.WriteString(slot[k]);
  }
  return out.Take();
}

void KeywordCache::Parse(const std::string& bytes) {
  ArchiveReader in(bytes);
  const int n = std::min<int>(in.ReadU16(), Limit());
  std::array<Slot, kCacheSlots> slots;
  for (int i = 0; i < n; ++i) {
    Slot& slot = slots[static_cast<std::size_t>(i)];
    const std::uint16_t pairs = in.ReadU16();
    slot.push_back(in.ReadString());
    for (int k = 0; k < 2 * pairs; ++k) slot.push_back(in.ReadString());
  }
  m_cache = std::move(slots);
  m_cacheCount = n;
  m_nextSlot = 0;
}

KeywordCache::LoadResult KeywordCache::LoadCache(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return LoadResult::NoFile;
  try {
    Parse(bytes);
    return LoadResult::Loaded;
  } catch (const ArchiveError&) {
    m_cacheCount = 0;
    m_nextSlot = 0;
    RemoveFile(path);
    return LoadResult::Damaged;
  }
}

bool KeywordCache::SaveCache(const std::string& path) const {
  if (m_cacheCount < 0) return false;
  return SaveWholeFile(path, Serialize());
}

}  // namespace ts::keywords
