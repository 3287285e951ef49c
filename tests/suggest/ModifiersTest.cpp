#include "suggest/Modifiers.h"

#include <gtest/gtest.h>

#include <set>

#include "core/Settings.h"
#include "suggest/MergedList.h"
#include "suggest/Services.h"

namespace ts::suggest {
namespace {

const ModifierSet& Set(const std::vector<ModifierSet>& sets, const std::string& name) {
  for (const ModifierSet& s : sets)
    if (s.name == name) return s;
  throw std::runtime_error("no set " + name);
}

std::vector<std::string> Queries(const std::vector<PlannedQuery>& plan) {
  std::vector<std::string> queries;
  for (const PlannedQuery& p : plan) queries.push_back(p.query);
  return queries;
}

TEST(SuggestModifiers, EachTickedSetPutsItsWordsOnItsSideOfThePhrase) {
  const std::vector<ModifierSet>& sets = BuiltInModifiers();
  struct Case {
    const char* set;
    std::vector<std::pair<std::string, std::string>> expected;  // query, group
  } cases[] = {
      {"Questions",
       {{"how red shoes", "how"},
        {"what red shoes", "what"},
        {"why red shoes", "why"},
        {"where red shoes", "where"},
        {"when red shoes", "when"},
        {"who red shoes", "who"},
        {"which red shoes", "which"},
        {"are red shoes", "are"},
        {"can red shoes", "can"},
        {"will red shoes", "will"},
        {"is red shoes", "is"},
        {"do red shoes", "do"}}},
      {"Prepositions",
       {{"red shoes for", "for"},
        {"red shoes with", "with"},
        {"red shoes without", "without"},
        {"red shoes near", "near"},
        {"red shoes to", "to"},
        {"red shoes like", "like"},
        {"red shoes versus", "versus"},
        {"red shoes vs", "vs"}}},
      {"Comparisons", {{"red shoes vs", "vs"}, {"red shoes or", "or"}, {"red shoes and", "and"}}},
  };
  for (const Case& c : cases) {
    const std::vector<PlannedQuery> plan = PlanQueries("red shoes", false, {Set(sets, c.set)});
    ASSERT_EQ(plan.size(), c.expected.size() + 1) << c.set;
    EXPECT_EQ(plan[0].query, "red shoes");
    EXPECT_EQ(plan[0].group, "red shoes");
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(plan[i + 1].query, c.expected[i].first) << c.set;
      EXPECT_EQ(plan[i + 1].group, c.expected[i].second) << c.set;
    }
  }
}

TEST(SuggestModifiers, EveryQueryIsAskedOnceWhateverTheSetsShare) {
  // "vs" is both a preposition and a comparison; a blank-padded phrase is the same query.
  const std::vector<PlannedQuery> plan = PlanQueries("  red   shoes ", true, BuiltInModifiers());
  std::set<QString> keys;
  for (const PlannedQuery& p : plan)
    EXPECT_TRUE(keys.insert(MergedList::KeyOf(p.query)).second) << p.query;
  EXPECT_EQ(plan.size(), static_cast<std::size_t>(kExpandedQueries) + 12 + 8 + 2);
  EXPECT_EQ(plan.back().query, "red shoes and");
  EXPECT_EQ(plan[1].group, "a");
  EXPECT_EQ(plan[36].group, "9");
  EXPECT_TRUE(PlanQueries(" \t", true, BuiltInModifiers()).empty());
}

TEST(SuggestModifiers, ExpandKeepsItsQueriesThroughThePlan) {
  EXPECT_EQ(Queries(PlanQueries("red shoes", true)), QueriesFor("red shoes", true));
  EXPECT_EQ(QueriesFor("red shoes", false), std::vector<std::string>{"red shoes"});
}

TEST(SuggestModifiers, QueriesWithModifiersAreEncodedAsOneQueryValue) {
  const ModifierSet german{"Fragen", Place::Before, {"wie", "für wen", "a&b=c"}};
  const std::vector<PlannedQuery> plan = PlanQueries("café #1", false, {german});
  const Service& google = BuiltInServices().front();
  const Market market{"de", "DE"};
  const std::vector<std::string> expected{"q=caf%C3%A9%20%231", "q=wie%20caf%C3%A9%20%231",
                                          "q=f%C3%BCr%20wen%20caf%C3%A9%20%231",
                                          "q=a%26b%3Dc%20caf%C3%A9%20%231"};
  ASSERT_EQ(plan.size(), expected.size());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const std::string address = ServiceAddress(google, plan[i].query, market);
    EXPECT_TRUE(address.ends_with("&" + expected[i])) << address;
  }
}

TEST(SuggestModifiers, SettingsChangeTheWordsOrAddASet) {
  core::MemoryProfileStore store;
  store.WriteProfileString("Suggest Modifier Questions", "Words", " wie , was,, WIE, warum ");
  store.WriteProfileString("Suggest Modifier Comparisons", "Place", "Before");
  core::settings::SaveHistoryList(store, kAddedModifiersSection,
                                  {"Orte", "Leer", "Irgendwo", "questions", " Bad"});
  store.WriteProfileString("Suggest Modifier Orte", "Words", "in Berlin, in Wien");
  store.WriteProfileString("Suggest Modifier Leer", "Words", " , ");
  store.WriteProfileString("Suggest Modifier Irgendwo", "Words", "hier");
  store.WriteProfileString("Suggest Modifier Irgendwo", "Place", "around");
  const ModifierTable table = LoadModifiers(store);

  EXPECT_EQ(Set(table.sets, "Questions").words, (std::vector<std::string>{"wie", "was", "warum"}));
  EXPECT_EQ(Set(table.sets, "Questions").place, Place::Before);
  EXPECT_EQ(Set(table.sets, "Comparisons").place, Place::Before);
  EXPECT_EQ(Set(table.sets, "Prepositions").words, Set(BuiltInModifiers(), "Prepositions").words);
  EXPECT_EQ(Set(table.sets, "Orte").words, (std::vector<std::string>{"in Berlin", "in Wien"}));
  EXPECT_EQ(Set(table.sets, "Orte").place, Place::After);
  EXPECT_EQ(table.sets.size(), 4u);
  EXPECT_EQ(table.problems,
            (std::vector<std::string>{
                "The word set Leer is left out: it has no \"Words\".",
                "The word set Irgendwo is left out: its \"Place\" is neither before nor after.",
                "The added word set \" Bad\" is left out: its name cannot be used."}));
}

TEST(SuggestMergedList, ARowKeepsTheGroupOfTheEarliestQueryWhateverTheOrderOfAnswers) {
  MergedList list(2);
  list.AddAnswer(1, {"red shoes for men", "red shoes sale"}, 5, "for");
  list.AddAnswer(0, {"red shoes sale"}, 0, "red shoes");
  list.AddAnswer(0, {"Red Shoes  For men"}, 9, "with");
  ASSERT_EQ(list.Rows().size(), 2u);
  EXPECT_EQ(list.Rows()[0].group, "for");
  EXPECT_EQ(list.Rows()[1].group, "red shoes");
  EXPECT_EQ(list.Rows()[0].positions, (std::vector<int>{1, 1}));
}

}  // namespace
}  // namespace ts::suggest
