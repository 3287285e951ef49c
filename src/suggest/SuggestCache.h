#pragma once
// The Suggest tab's results, per phrase, service set, language and expansion, kept in memory
// and in one file. Up to 100 searches, with the keyword tabs' rule for which one a new
// search replaces (SlotCache); phrases compare ignoring case.
//
// The file is JSON, written whole through QSaveFile so a crash never leaves half a file:
//   {"format": "termscout-suggest-cache", "version": 2,
//    "newest": {search key},
//    "searches": [{search key, "rows": [{"phrase": "...", "positions": [1, 0, 3],
//                                        "group": "how"}, ...]}, ...]}
// where a search key is "phrase", "services" (names, in column order), "language" ("en-US"),
// "expand" (true/false) and "sets" (the ticked word sets' names), and positions go with the
// services in order (0: not suggested). Version 1 files, without sets and groups, are read
// too. A file that is not this (bad JSON, a missing field, a later version) is
// damaged: it is set aside beside it (core::SetAsideDamaged), the cache starts empty and the caller
// says so once.
#include <optional>
#include <string>
#include <vector>

#include "core/SlotCache.h"
#include "suggest/MergedList.h"

namespace ts::suggest {

struct SearchKey {
  std::string phrase;
  std::vector<std::string> services;
  std::string language;
  bool expand = false;
  std::vector<std::string> sets = {};  // the ticked word sets, in the table's order

  bool operator==(const SearchKey&) const = default;
};

class SuggestCache {
 public:
  static constexpr int kSlots = 100;
  static constexpr int kVersion = 2;
  static constexpr const char* kFormat = "termscout-suggest-cache";
  static constexpr const char* kFileName = "Suggest.json";

  enum class LoadResult { NoFile, Loaded, Damaged };

  // Until Initialise nothing is stored or saved.
  void Initialise(int historySize) { m_slots.Initialise(historySize); }
  bool Initialised() const { return m_slots.Initialised(); }

  bool Lookup(const SearchKey& key, std::vector<MergedRow>& rows) const;
  // Also makes the search the newest.
  void Store(const SearchKey& key, const std::vector<MergedRow>& rows);
  void Wipe();
  int Count() const { return m_slots.Count(); }
  // The search shown last, when it is still cached.
  std::optional<SearchKey> Newest() const;

  std::string Serialize() const;
  // False (and nothing changed) when bytes are not the format; why gets the reason.
  bool Parse(const std::string& bytes, std::string* why = nullptr);

  // A damaged file is set aside; message gets the sentence to show.
  LoadResult Load(const std::string& path, std::string* message = nullptr);
  bool Save(const std::string& path, std::string* error = nullptr) const;

 private:
  core::SlotCache m_slots{core::SlotCache::Rules{kSlots, 0}};
  std::optional<SearchKey> m_newest;
};

}  // namespace ts::suggest
