#include "core/SlotCache.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/Archive.h"
#include "core/FileIo.h"
#include "core/Text.h"

namespace ts::core {

namespace {

// The pair count is a u16 in the file; more pairs than that are not written.
std::size_t SavedPairs(const SlotCache::Entry& entry) {
  const std::size_t pairs = entry.empty() ? 0 : (entry.size() - 1) / 2;
  return std::min<std::size_t>(pairs, std::numeric_limits<std::uint16_t>::max());
}

}  // namespace

SlotCache::SlotCache(Rules rules)
    : m_rules(rules), m_cache(static_cast<std::size_t>(std::max(rules.capacity, 0))) {}

int SlotCache::Limit() const { return std::clamp(m_historySize, 0, m_rules.capacity); }

void SlotCache::Initialise(int historySize) {
  m_historySize = historySize;
  m_cacheCount = 0;
  m_nextSlot = 0;
}

// An entry with the key alone takes no part in searches.
int SlotCache::FindEntry(std::string_view key) const {
  for (int i = 0; i < m_cacheCount; ++i) {
    const Entry& entry = m_cache[static_cast<std::size_t>(i)];
    if (entry.size() > 1 && EqualsNoCase(entry[0], key)) return i;
  }
  return -1;
}

bool SlotCache::LookupCache(std::string_view key, Strings& names, Strings& counts) const {
  const int i = FindEntry(key);
  if (i < 0) return false;
  const Entry& entry = m_cache[static_cast<std::size_t>(i)];
  names.clear();
  counts.clear();
  for (std::size_t k = 0; k < (entry.size() - 1) / 2; ++k) {
    names.push_back(entry[2 * k + 1]);
    counts.push_back(entry[2 * k + 2]);
  }
  return true;
}

void SlotCache::FillEntry(Entry& entry, const std::string& key, const Strings& names,
                          const Strings& counts) {
  entry.clear();
  entry.reserve(1 + 2 * names.size());
  entry.push_back(key);
  for (std::size_t j = 0; j < names.size(); ++j) {
    entry.push_back(names[j]);
    entry.push_back(j < counts.size() ? counts[j] : std::string());
  }
}

void SlotCache::FillCacheEntry(int index, const std::string& key, const Strings& names,
                               const Strings& counts) {
  FillEntry(m_cache.at(static_cast<std::size_t>(index)), key, names, counts);
}

void SlotCache::StoreInCache(const std::string& key, const Strings& names, const Strings& counts) {
  if (!Initialised()) return;
  if (const int found = FindEntry(key); found >= 0) {
    FillCacheEntry(found, key, names, counts);
    return;
  }
  const int limit = Limit();
  if (limit == 0) return;
  ++m_cacheCount;
  if (m_cacheCount <= limit) {
    FillCacheEntry(m_cacheCount - 1, key, names, counts);
    return;
  }
  m_cacheCount = limit;
  if (m_nextSlot >= limit) m_nextSlot = 0;
  FillCacheEntry(m_nextSlot, key, names, counts);
  ++m_nextSlot;
}

void SlotCache::Clear() {
  m_cacheCount = 0;
  m_nextSlot = 0;
}

void SlotCache::Parse(std::string_view bytes) {
  m_legacy.Clear();
  ArchiveReader in(bytes, &m_legacy);
  const int n = std::min<int>(in.ReadU16(), Limit());
  std::vector<Entry> entries(m_cache.size());
  for (int i = 0; i < n; ++i) {
    Entry& entry = entries[static_cast<std::size_t>(i)];
    const int pairs = in.ReadU16();
    entry.push_back(in.ReadString());
    for (int k = 0; k < 2 * pairs; ++k) entry.push_back(in.ReadString());
  }
  m_cache = std::move(entries);
  m_cacheCount = n;
  m_nextSlot = 0;
}

bool SlotCache::Saved(const Entry& entry) const {
  return m_rules.maxSavedStrings == 0 ||
         (!entry.empty() && entry.size() <= m_rules.maxSavedStrings);
}

std::string SlotCache::Serialize() const {
  const int n = std::clamp(m_cacheCount, 0, Limit());
  std::vector<const Entry*> saved;
  for (int i = 0; i < n; ++i) {
    const Entry& entry = m_cache[static_cast<std::size_t>(i)];
    if (Saved(entry)) saved.push_back(&entry);
  }
  ArchiveWriter out(&m_legacy);
  out.WriteU16(static_cast<std::uint16_t>(saved.size()));
  for (const Entry* entry : saved) {
    const std::size_t pairs = SavedPairs(*entry);
    out.WriteU16(static_cast<std::uint16_t>(pairs));
    out.WriteString(entry->empty() ? std::string() : (*entry)[0]);
    for (std::size_t k = 1; k <= 2 * pairs; ++k) out.WriteString((*entry)[k]);
  }
  return out.Take();
}

SlotCache::LoadResult SlotCache::LoadCache(const std::string& path, std::string* message) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return LoadResult::NoFile;
  try {
    Parse(bytes);
  } catch (const ArchiveError& error) {
    Clear();
    if (message) *message = error.what();
    RemoveFile(path);
    return LoadResult::Damaged;
  }
  return LoadResult::Loaded;
}

bool SlotCache::SaveCache(const std::string& path, std::string* error) const {
  if (!Initialised()) return false;
  return SaveWholeFile(path, Serialize(), error);
}

}  // namespace ts::core
