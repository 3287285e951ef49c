#pragma once
// The link popularity cache: for each site the count texts last shown, as entries of the
// site followed by (engine name, count text) pairs, kept in "LinkPop.lnp" (the file layout
// and the overwrite rule are SlotCache's).
#include <string>
#include <string_view>

#include "core/SlotCache.h"
#include "linkpop/Constants.h"

namespace ts::linkpop {

class LinkCache {
 public:
  using Entry = core::SlotCache::Entry;
  using Strings = core::SlotCache::Strings;
  using LoadResult = core::SlotCache::LoadResult;

  // The page is initialised: empty, with room for historySize sites (0 to 100).
  void Initialise(int historySize) { m_slots.Initialise(historySize); }
  bool Initialised() const { return m_slots.Initialised(); }

  // Finds the site (ignoring case) and fills names and counts from its pairs.
  bool LookupCache(std::string_view site, Strings& names, Strings& counts) const {
    return m_slots.LookupCache(site, names, counts);
  }
  void StoreInCache(const std::string& site, const Strings& names, const Strings& counts) {
    m_slots.StoreInCache(site, names, counts);
  }
  static void FillCacheEntry(Entry& entry, const std::string& site, const Strings& names,
                             const Strings& counts) {
    core::SlotCache::FillEntry(entry, site, names, counts);
  }
  // Empties the cache in memory; the file is rewritten only by SaveCache.
  void ClearCache() { m_slots.Clear(); }

  // Reads the file. A damaged file leaves the cache empty and is deleted; the caller shows
  // message (the archive error's text) once.
  LoadResult LoadCache(const std::string& path, std::string* message) {
    return m_slots.LoadCache(path, message);
  }
  // Rewrites the file from memory; does nothing before the page was initialised.
  bool SaveCache(const std::string& path, std::string* error = nullptr) const {
    return m_slots.SaveCache(path, error);
  }

  // The file's bytes. Reading throws ArchiveError on a damaged file (the cache is then empty).
  void ReadFrom(std::string_view bytes);
  std::string Bytes() const { return m_slots.Serialize(); }

  int Count() const { return m_slots.Count(); }
  int NextSlot() const { return m_slots.NextSlot(); }
  const Entry& EntryAt(int index) const { return m_slots.EntryAt(index); }

 private:
  // Only entries of 1 to kMaxSavedStrings strings are written, and only they are counted.
  core::SlotCache m_slots{core::SlotCache::Rules{kCacheCapacity, kMaxSavedStrings}};
};

}  // namespace ts::linkpop
