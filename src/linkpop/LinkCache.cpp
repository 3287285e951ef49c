#include "linkpop/LinkCache.h"

#include <algorithm>

#include "linkpop/Constants.h"
#include "platform/Archive.h"
#include "platform/FileIo.h"
#include "platform/Text.h"

namespace ts::linkpop {

LinkCache::LinkCache() : m_cache(kCacheCapacity) {}

void LinkCache::Initialise(int historySize) {
  m_historySize = std::clamp(historySize, 0, kCacheCapacity);
  m_cacheCount = 0;
  m_nextSlot = 0;
}

int LinkCache::FindEntry(std::string_view site) const {
  for (int i = 0; i < m_cacheCount; ++i) {
    const Entry& entry = m_cache[static_cast<std::size_t>(i)];
    if (entry.size() >= 2 && EqualsNoCase(entry[0], site)) return i;
  }
  return -1;
}

bool LinkCache::LookupCache(std::string_view site, Strings& names, Strings& counts) const {
  const int i = FindEntry(site);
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

void LinkCache::FillCacheEntry(Entry& entry, const std::string& site, const Strings& names,
                               const Strings& counts) {
  entry.clear();
  entry.push_back(site);
  for (std::size_t j = 0; j < names.size(); ++j) {
    entry.push_back(names[j]);
    entry.push_back(j < counts.size() ? counts[j] : std::string());
  }
}

void LinkCache::StoreInCache(const std::string& site, const Strings& names,
                             const Strings& counts) {
  if (!Initialised()) return;
  if (int found = FindEntry(site); found >= 0) {
    FillCacheEntry(m_cache[static_cast<std::size_t>(found)], site, names, counts);
    return;
  }
  ++m_cacheCount;
  if (m_cacheCount <= m_historySize) {
    FillCacheEntry(m_cache[static_cast<std::size_t>(m_cacheCount - 1)], site, names, counts);
    return;
  }
  m_cacheCount = m_historySize;
  if (m_nextSlot >= m_historySize) m_nextSlot = 0;
  FillCacheEntry(m_cache[static_cast<std::size_t>(m_nextSlot)], site, names, counts);
  ++m_nextSlot;
}

void LinkCache::ClearCache() {
  m_cacheCount = 0;
  m_nextSlot = 0;
}

void LinkCache::ReadFrom(std::string_view bytes) {
  ArchiveReader in(bytes);
  try {
    const int n = std::min<int>(in.ReadU16(), m_historySize);
    m_cacheCount = n;
    for (int i = 0; i < n; ++i) {
      Entry& entry = m_cache[static_cast<std::size_t>(i)];
      entry.clear();
      const int pairs = in.ReadU16();
      entry.push_back(in.ReadString());
      for (int k = 0; k < pairs; ++k) {
        entry.push_back(in.ReadString());
        entry.push_back(in.ReadString());
      }
    }
  } catch (const ArchiveError&) {
    m_cacheCount = 0;
    throw;
  }
}

std::string LinkCache::Bytes() const {
  const int n = std::min(m_cacheCount, m_historySize);
  std::vector<const Entry*> saved;
  for (int i = 0; i < n; ++i) {
    const Entry& entry = m_cache[static_cast<std::size_t>(i)];
    if (!entry.empty() && entry.size() <= static_cast<std::size_t>(kMaxSavedStrings))
      saved.push_back(&entry);
  }
  ArchiveWriter out;
  out.WriteU16(static_cast<std::uint16_t>(saved.size()));
  for (const Entry* entry : saved) {
    const std::size_t pairs = (entry->size() - 1) / 2;
    out.WriteU16(static_cast<std::uint16_t>(pairs));
    out.WriteString((*entry)[0]);
    for (std::size_t k = 0; k < pairs; ++k) {
      out.WriteString((*entry)[2 * k + 1]);
      out.WriteString((*entry)[2 * k + 2]);
    }
  }
  return out.Take();
}

LinkCache::LoadResult LinkCache::LoadCache(const std::string& path, std::string* message) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return LoadResult::NoFile;
  try {
    ReadFrom(bytes);
  } catch (const ArchiveError& error) {
    if (message) *message = error.what();
    RemoveFile(path);
    return LoadResult::Damaged;
  }
  return LoadResult::Loaded;
}

bool LinkCache::SaveCache(const std::string& path) const {
  if (!Initialised()) return false;
  return SaveWholeFile(path, Bytes());
}

}  // namespace ts::linkpop
