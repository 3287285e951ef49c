#pragma once
// The link popularity cache: for each site the count texts last shown, as entries of the
// site followed by (engine name, count text) pairs. Kept in "LinkPop.lnp":
//   u16 entry count, then per entry: u16 pair count, site, pairs of (name, count),
// every string an archive string. When full, new sites overwrite the entries in turn,
// starting at entry 0 after every start.
#include <string>
#include <string_view>
#include <vector>

namespace ts::linkpop {

class LinkCache {
public:
  using Entry = std::vector<std::string>;
  using Strings = std::vector<std::string>;

  LinkCache();

  // The page is initialised: empty, with room for historySize sites (0 to 100).
  void Initialise(int historySize);
  bool Initialised() const { return m_cacheCount >= 0; }

  // Finds the site (ignoring case) and fills names and counts from its pairs.
  bool LookupCache(std::string_view site, Strings& names, Strings& counts) const;
  void StoreInCache(const std::string& site, const Strings& names, const Strings& counts);
  static void FillCacheEntry(Entry& entry, const std::string& site, const Strings& names,
                             const Strings& counts);
  // Empties the cache in memory; the file is rewritten only by SaveCache.
  void ClearCache();

  enum class LoadResult { NoFile, Loaded, Damaged };
  // Reads the file. A damaged file leaves the cache empty and is deleted; the caller shows
  // message (the archive error's text) once.
  LoadResult LoadCache(const std::string& path, std::string* message);
  // Rewrites the file from memory; does nothing before the page was initialised.
  bool SaveCache(const std::string& path) const;

  // The file's bytes. Reading throws ArchiveError on a damaged file (the cache is then empty).
  void ReadFrom(std::string_view bytes);
  std::string Bytes() const;

  int Count() const { return m_cacheCount; }
  int NextSlot() const { return m_nextSlot; }
  const Entry& EntryAt(int index) const { return m_cache.at(static_cast<std::size_t>(index)); }

private:
  int FindEntry(std::string_view site) const;

  std::vector<Entry> m_cache;
  int m_historySize = 0;
  int m_cacheCount = -1;
  int m_nextSlot = 0;
};

}  // namespace ts::linkpop
