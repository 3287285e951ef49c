#pragma once
// The words a Suggest search can put around its phrase, as data: one set each, which the
// user ticks. A user can change a set's words (another language's, say) or add a set in
// the settings file:
//
//   [Suggest Modifier Sets]            names of added sets, as a drop-down history is kept
//   Count=1
//   1=Fragen
//   [Suggest Modifier Questions]      one section per set, built-in or added
//   Words=wie, was, warum             the words, separated by commas
//   Place=before                      before the phrase ("how red shoes") or after it
//
// The queries of a search are planned here: the phrase itself, then with Expand the phrase
// with each of a-z and 0-9, then the phrase with each word of every ticked set. Each query
// carries its group, which the merged list shows: the phrase, the letter or the word.
#include <string>
#include <string_view>
#include <vector>

#include "core/ProfileStore.h"

namespace ts::suggest {

enum class Place { Before, After };

struct ModifierSet {
  std::string name;
  Place place = Place::After;
  std::vector<std::string> words;
};

// Questions, Prepositions, Comparisons.
const std::vector<ModifierSet>& BuiltInModifiers();

inline constexpr const char* kAddedModifiersSection = "Suggest Modifier Sets";
inline constexpr const char* kModifierSectionPrefix = "Suggest Modifier ";

struct ModifierTable {
  std::vector<ModifierSet> sets;
  // One sentence per set of the settings file that was left out, saying why.
  std::vector<std::string> problems;
};

// The built-in sets with the settings file's changes, then the added sets.
ModifierTable LoadModifiers(core::ProfileStore& store);

struct PlannedQuery {
  std::string query;
  std::string group;
};

// The queries of a search, each once (queries equal but for case and blanks count as one;
// the first is kept), in the order given above. An empty phrase plans nothing.
std::vector<PlannedQuery> PlanQueries(std::string_view phrase, bool expand,
                                      const std::vector<ModifierSet>& ticked = {});

}  // namespace ts::suggest
