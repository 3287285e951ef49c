#pragma once
// A keyword tab's result cache: 100 slots of "keyword, phrase 1, count 1, phrase 2, ...",
// kept in memory and in the tab's ".qmk" file.
#include <array>
#include <string>
#include <vector>

#include "keywords/Constants.h"

namespace ts::keywords {

class KeywordCache {
public:
  using Slot = std::vector<std::string>;

  // Until Initialise the cache is "never shown": nothing is loaded or saved.
  void Initialise(int historySize);
  bool IsInitialised() const { return m_cacheCount >= 0; }

  bool LookupCache(const std::string& keyword, std::vector<std::string>& words,
                   std::vector<std::string>& counts) const;
  void StoreInCache(const std::string& keyword, const std::vector<std::string>& words,
                    const std::vector<std::string>& counts);
  void FillCacheEntry(int slot, const std::string& keyword, const std::vector<std::string>& words,
                      const std::vector<std::string>& counts);
  void Wipe();

  enum class LoadResult { Loaded, NoFile, Damaged };
  // Reads the file; a damaged one leaves the cache empty and is deleted.
  LoadResult LoadCache(const std::string& path);
  // Writes the file unless the cache was never initialised; false when it could not be.
  bool SaveCache(const std::string& path) const;

  // The file's bytes; Parse throws ArchiveError on a short file and fills nothing then.
  std::string Serialize() const;
  void Parse(const std::string& bytes);

  int Count() const { return m_cacheCount; }
  int NextSlot() const { return m_nextSlot; }
  int HistorySize() const { return m_historySize; }
  const Slot& GetSlot(int index) const { return m_cache[static_cast<std::size_t>(index)]; }

private:
  // The slots in use never exceed this: "History Size" may be up to 1000.
  int Limit() const;
  std::array<Slot, kCacheSlots> m_cache;
  int m_historySize = 0;
  int m_cacheCount = -1;
  int m_nextSlot = 0;
};

}  // namespace ts::keywords
