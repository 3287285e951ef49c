#include "suggest/Modifiers.h"

#include <QSet>
#include <QString>
#include <algorithm>

#include "core/Settings.h"
#include "core/Text.h"
#include "suggest/MergedList.h"

namespace ts::suggest {

const std::vector<ModifierSet>& BuiltInModifiers() {
  static const std::vector<ModifierSet> sets{
      {"Questions",
       Place::Before,
       {"how", "what", "why", "where", "when", "who", "which", "are", "can", "will", "is", "do"}},
      {"Prepositions",
       Place::After,
       {"for", "with", "without", "near", "to", "like", "versus", "vs"}},
      {"Comparisons", Place::After, {"vs", "or", "and"}},
  };
  return sets;
}

namespace {

bool Printable(std::string_view text) {
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  QSet<QString> seen;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string word = QString::fromStdString(core::Trim(text.substr(start, comma - start)))
                                 .simplified()
                                 .toStdString();
    const QString key = MergedList::KeyOf(word);
    if (!key.isEmpty() && !seen.contains(key)) {
      seen.insert(key);
      words.push_back(word);
    }
    start = comma + 1;
  }
  return words;
}

std::string JoinWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

// Applies the set's section, if the settings file has one; false when it makes the set
// unusable (problem says why).
bool ApplySettings(core::ProfileStore& store, ModifierSet& set, std::string& problem) {
  const std::string section = kModifierSectionPrefix + set.name;
  const std::string words = store.GetProfileString(section, "Words", JoinWords(set.words));
  if (!Printable(words)) {
    problem = "its \"Words\" hold a control character";
    return false;
  }
  set.words = SplitWords(words);
  if (set.words.empty()) {
    problem = "it has no \"Words\"";
    return false;
  }
  const std::string place = core::Trim(
      store.GetProfileString(section, "Place", set.place == Place::Before ? "before" : "after"));
  if (core::EqualsNoCase(place, "before")) {
    set.place = Place::Before;
  } else if (core::EqualsNoCase(place, "after")) {
    set.place = Place::After;
  } else {
    problem = "its \"Place\" is neither before nor after";
    return false;
  }
  return true;
}

}  // namespace

ModifierTable LoadModifiers(core::ProfileStore& store) {
  ModifierTable table;
  auto take = [&](ModifierSet set) {
    std::string problem;
    if (ApplySettings(store, set, problem))
      table.sets.push_back(std::move(set));
    else
      table.problems.push_back("The word set " + set.name + " is left out: " + problem + ".");
  };
  for (const ModifierSet& builtIn : BuiltInModifiers()) take(builtIn);
  for (const std::string& name : core::settings::LoadHistoryList(store, kAddedModifiersSection)) {
    const bool known =
        std::any_of(BuiltInModifiers().begin(), BuiltInModifiers().end(),
                    [&](const ModifierSet& s) { return core::EqualsNoCase(s.name, name); });
    if (known) continue;  // a built-in set is changed in its own section
    if (name.empty() || core::Trim(name) != name || !Printable(name)) {
      table.problems.push_back("The added word set \"" + name +
                               "\" is left out: its name cannot be used.");
      continue;
    }
    take(ModifierSet{name, Place::After, {}});
  }
  return table;
}

std::vector<PlannedQuery> PlanQueries(std::string_view phrase, bool expand,
                                      const std::vector<ModifierSet>& ticked) {
  std::vector<PlannedQuery> plan;
  const std::string seed = QString::fromStdString(std::string(phrase)).simplified().toStdString();
  if (seed.empty()) return plan;
  QSet<QString> seen;
  auto add = [&](std::string query, const std::string& group) {
    if (seen.contains(MergedList::KeyOf(query))) return;
    seen.insert(MergedList::KeyOf(query));
    plan.push_back(PlannedQuery{std::move(query), group});
  };
  add(std::string(phrase), seed);
  if (expand) {
    for (char c = 'a'; c <= 'z'; ++c) add(std::string(phrase) + ' ' + c, std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) add(std::string(phrase) + ' ' + c, std::string(1, c));
  }
  for (const ModifierSet& set : ticked)
    for (const std::string& word : set.words)
      add(set.place == Place::Before ? word + ' ' + seed : seed + ' ' + word, word);
  return plan;
}

}  // namespace ts::suggest
