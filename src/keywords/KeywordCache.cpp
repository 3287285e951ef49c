#include "keywords/KeywordCache.h"

#include "keywords/SuggestionRules.h"

namespace ts::keywords {

bool KeywordCache::LookupCache(const std::string& keyword, std::vector<std::string>& words,
                               std::vector<std::string>& counts) const {
  if (!m_slots.LookupCache(keyword, words, counts)) return false;
  for (std::string& word : words) word = CutField(word);
  for (std::string& count : counts) count = CutField(count);
  return true;
}

}  // namespace ts::keywords
