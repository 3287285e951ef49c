#pragma once
// A cache of up to `capacity` entries "key, name 1, count 1, name 2, count 2, ...", looked up
// by key ignoring case, and its file:
//   u16 entry count, then per entry: u16 pair count, key, pairs of (name, count),
// every string an archive string. When full, new keys overwrite the entries in turn,
// starting at entry 0 after every start or load.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Archive.h"

namespace ts::core {

class SlotCache {
 public:
  using Entry = std::vector<std::string>;
  using Strings = std::vector<std::string>;

  // What differs between the users of the cache.
  struct Rules {
    int capacity = 100;               // entries used at most, whatever the history size
    std::size_t maxSavedStrings = 0;  // entries with more strings are not written; 0: no limit
  };

  enum class LoadResult { NoFile, Loaded, Damaged };

  explicit SlotCache(Rules rules);

  // Until Initialise the cache is "never shown": nothing is stored or saved.
  void Initialise(int historySize);
  bool Initialised() const { return m_cacheCount >= 0; }

  bool LookupCache(std::string_view key, Strings& names, Strings& counts) const;
  void StoreInCache(const std::string& key, const Strings& names, const Strings& counts);
  void FillCacheEntry(int index, const std::string& key, const Strings& names,
                      const Strings& counts);
  // One pair per name; a name without a count gets an empty one.
  static void FillEntry(Entry& entry, const std::string& key, const Strings& names,
                        const Strings& counts);
  // Empties the cache in memory; the file is rewritten only by SaveCache.
  void Clear();

  // Parse throws ArchiveError on a short file and changes nothing then.
  void Parse(std::string_view bytes);
  std::string Serialize() const;
  // A damaged file leaves the cache empty and is deleted; message gets the archive error.
  LoadResult LoadCache(const std::string& path, std::string* message = nullptr);
  // Writes the file unless the cache was never initialised; false when it could not be.
  bool SaveCache(const std::string& path, std::string* error = nullptr) const;

  int Count() const { return m_cacheCount; }
  int NextSlot() const { return m_nextSlot; }
  int HistorySize() const { return m_historySize; }
  const Entry& EntryAt(int index) const { return m_cache.at(static_cast<std::size_t>(index)); }

 private:
  int Limit() const;
  int FindEntry(std::string_view key) const;
  bool Saved(const Entry& entry) const;

  Rules m_rules;
  std::vector<Entry> m_cache;
  int m_historySize = 0;
  int m_cacheCount = -1;
  int m_nextSlot = 0;
  LegacyTexts m_legacy;  // of the file last read, so a save keeps its Windows text as it was
};

}  // namespace ts::core
