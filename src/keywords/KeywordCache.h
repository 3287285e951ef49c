#pragma once
// A keyword tab's result cache: 100 slots of "keyword, phrase 1, count 1, phrase 2, ...",
// kept in memory and in the tab's ".qmk" file.
#include <string>
#include <vector>

#include "core/SlotCache.h"
#include "keywords/Constants.h"

namespace ts::keywords {

class KeywordCache {
 public:
  using Slot = core::SlotCache::Entry;
  using LoadResult = core::SlotCache::LoadResult;

  // Until Initialise the cache is "never shown": nothing is loaded or saved.
  // "History Size" may be up to 1000; at most kCacheSlots slots are used.
  void Initialise(int historySize) { m_slots.Initialise(historySize); }
  bool IsInitialised() const { return m_slots.Initialised(); }

  // Found fields are cut as every shown field is.
  bool LookupCache(const std::string& keyword, std::vector<std::string>& words,
                   std::vector<std::string>& counts) const;
  void StoreInCache(const std::string& keyword, const std::vector<std::string>& words,
                    const std::vector<std::string>& counts) {
    m_slots.StoreInCache(keyword, words, counts);
  }
  void FillCacheEntry(int slot, const std::string& keyword, const std::vector<std::string>& words,
                      const std::vector<std::string>& counts) {
    m_slots.FillCacheEntry(slot, keyword, words, counts);
  }
  void Wipe() { m_slots.Clear(); }

  // Reads the file; a damaged one leaves the cache empty and is deleted.
  LoadResult LoadCache(const std::string& path) { return m_slots.LoadCache(path); }
  // Writes the file unless the cache was never initialised; false when it could not be.
  bool SaveCache(const std::string& path, std::string* error = nullptr) const {
    return m_slots.SaveCache(path, error);
  }

  // The file's bytes; Parse throws ArchiveError on a short file and fills nothing then.
  std::string Serialize() const { return m_slots.Serialize(); }
  void Parse(const std::string& bytes) { m_slots.Parse(bytes); }

  int Count() const { return m_slots.Count(); }
  int NextSlot() const { return m_slots.NextSlot(); }
  int HistorySize() const { return m_slots.HistorySize(); }
  const Slot& GetSlot(int index) const { return m_slots.EntryAt(index); }

 private:
  // Every pair of an entry is written: up to 65,535, the file's limit.
  core::SlotCache m_slots{core::SlotCache::Rules{kCacheSlots, 0}};
};

}  // namespace ts::keywords
