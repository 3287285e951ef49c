// The service answers read, and merged into the list the tab shows.
#include <gtest/gtest.h>

#include "suggest/MergedList.h"
#include "suggest/OpenSearch.h"
#include "suggest/SuggestModel.h"

namespace ts::suggest {
namespace {

using Strings = std::vector<std::string>;

TEST(OpenSearchAnswer, ReadsTheSecondArrayInOrder) {
  struct Case {
    std::string body;
    Strings expected;
  } cases[] = {
      {R"(["shoe",["shoes","shoe rack"]])", {"shoes", "shoe rack"}},
      {R"(["shoe",["a","b"],["desc a","desc b"],["https://a","https://b"]])", {"a", "b"}},
      {R"(["shoe",[]])", {}},
      {R"(["shoe",[" padded ","","  "]])", {"padded"}},
      {"[\"caf\xC3\xA9\",[\"caf\xC3\xA9 au lait\"]]", {"caf\xC3\xA9 au lait"}},
      // Latin-1, as some services answer for some languages.
      {"[\"caf\xE9\",[\"caf\xE9 cr\xE8me\"]]", {"caf\xC3\xA9 cr\xC3\xA8me"}},
      {R"( ["q",["\u00fcber","line\nbreak"]] )",
       {"\xC3\xBC"
        "ber",
        "line\nbreak"}},
  };
  for (const Case& c : cases) {
    Strings got{"left over"};
    EXPECT_TRUE(ParseOpenSearch(c.body, got)) << c.body;
    EXPECT_EQ(got, c.expected) << c.body;
  }
}

TEST(OpenSearchAnswer, AnythingElseIsNotASuggestionList) {
  for (const char* body : {"", "<html>Too many requests</html>", "{}", "[]", R"(["q"])",
                           R"([1,["a"]])", R"(["q","a"])", R"(["q",["a",2]])", R"(["q",["a"])",
                           "null", R"({"query":"q","suggestions":["a"]})"}) {
    Strings got{"kept"};
    EXPECT_FALSE(ParseOpenSearch(body, got)) << body;
    EXPECT_EQ(got, Strings{"kept"}) << body;
  }
  EXPECT_EQ(NotASuggestionList("Bing"),
            "Bing answered with something that is not a suggestion list");
}

TEST(SuggestionsValueAnswer, ReadsEachItemsValueInOrder) {
  struct Case {
    std::string body;
    Strings expected;
  } cases[] = {
      // As Amazon's completion service answers: more members in each item and beside the list.
      {R"({"alias":"aps","prefix":"shoe","suffix":null,"suggestions":[)"
       R"({"suggType":"KeywordSuggestion","type":"KEYWORD","value":"shoes for women",)"
       R"("refTag":"nb_sb_ss_i_1_4","candidateSources":"local","strategyId":"organic",)"
       R"("prior":0.0,"ghost":false,"help":false,"queryUnderstandingFeatures":[]},)"
       R"({"suggType":"KeywordSuggestion","type":"KEYWORD","value":"shoe rack"}],)"
       R"("suggestionTitleId":null,"responseId":"1X2Y3Z","shuffled":false})",
       {"shoes for women", "shoe rack"}},
      {R"({"suggestions":[]})", {}},
      {R"({"suggestions":[{"value":" padded "},{"value":""}]})", {"padded"}},
      {R"({"suggestions":[{"value":"caf\u00e9 \u201cnoir\u201d \u2615"}]})",
       {"caf\xC3\xA9 \xE2\x80\x9Cnoir\xE2\x80\x9D \xE2\x98\x95"}},
  };
  for (const Case& c : cases) {
    Strings got{"left over"};
    EXPECT_TRUE(ParseSuggestionsValue(c.body, got)) << c.body;
    EXPECT_EQ(got, c.expected) << c.body;
    Strings same;
    EXPECT_TRUE(ParseAnswer(AnswerForm::SuggestionsValue, c.body, same));
    EXPECT_EQ(same, c.expected);
    EXPECT_FALSE(ParseAnswer(AnswerForm::OpenSearch, c.body, same)) << c.body;
  }
  for (const char* body : {"", "[]", "{}", R"({"suggestions":{}})", R"({"suggestions":["a"]})",
                           R"({"suggestions":[{"value":1}]})", R"({"suggestions":[{}]})",
                           R"(["q",["a"]])", "<html>Robot check</html>"}) {
    Strings got{"kept"};
    EXPECT_FALSE(ParseSuggestionsValue(body, got)) << body;
    EXPECT_EQ(got, Strings{"kept"}) << body;
  }
}

TEST(AnswerStatus, ARefusalIsSaidAsOne) {
  EXPECT_EQ(StatusProblem("Wikipedia", 403), "Wikipedia refused the request (HTTP status 403).");
  EXPECT_EQ(StatusProblem("Bing", 500), "Bing answered with HTTP status 500.");
  EXPECT_EQ(StatusProblem("Amazon", 404), "Amazon answered with HTTP status 404.");
}

TEST(MergedList, OnePhraseAcrossCaseAndBlanksWithEachServicesBestPosition) {
  MergedList list(3);
  list.AddAnswer(1, {"red shoes women", " RED SHOES ", "red\tshoes"});
  list.AddAnswer(0, {"Red Shoes", "red  shoes women", "blue shoes"});
  list.AddAnswer(0, {"x", "y", "z", "red shoes"});  // a later, worse position changes nothing
  list.AddAnswer(2, {"green", "red shoes women"});
  list.AddAnswer(2, {"red shoes women"});  // a better one does

  const auto& rows = list.Rows();
  ASSERT_EQ(rows.size(), 7u);
  // Each shows the text of the first service that suggested it, whichever answer came first.
  EXPECT_EQ(rows[0].phrase, "red  shoes women");
  EXPECT_EQ(rows[0].positions, (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(rows[1].phrase, "Red Shoes");
  EXPECT_EQ(rows[1].positions, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(rows[1].Services(), 2);
  EXPECT_EQ(rows[1].Best(), 1);
  EXPECT_EQ(rows[2].positions, (std::vector<int>{3, 0, 0}));
  // The key kept with each row is its shown text's, after that text changed too.
  for (int r = 0; r < 7; ++r) EXPECT_EQ(list.KeyAt(r), MergedList::KeyOf(rows[r].phrase)) << r;
  MergedList stored(3);
  stored.Assign({rows[2], rows[0]});
  EXPECT_EQ(stored.KeyAt(1), "red shoes women");
  EXPECT_EQ(list.Find("RED SHOES WOMEN"), 0);
  EXPECT_EQ(list.Find("nothing"), -1);
  EXPECT_EQ(list.Add(5, "out of range", 1), MergedList::Outcome::Unchanged);
  EXPECT_EQ(list.Add(0, "   ", 1), MergedList::Outcome::Unchanged);
  EXPECT_EQ(list.Add(0, "no position", 0), MergedList::Outcome::Unchanged);
  EXPECT_EQ(list.Rows().size(), 7u);
}

// One phrase suggested again, as the queries of an expanded search do.
TEST(MergedList, ASecondSuggestionChangesTheRowOnlyWhenItIsBetter) {
  struct Suggestion {
    int service;
    const char* text;
    int position;
    MergedList::Outcome outcome;
  };
  using O = MergedList::Outcome;
  const struct {
    const char* what;
    std::vector<Suggestion> suggestions;
    const char* shown;
    std::vector<int> positions;
  } cases[] = {
      {"the shown service, better: its text there",
       {{0, "Blue Shoes", 2, O::Added}, {0, "blue shoes", 1, O::Improved}},
       "blue shoes",
       {1, 0}},
      {"the shown service, as good: the first text stays",
       {{0, "Blue Shoes", 1, O::Added}, {0, "BLUE shoes", 1, O::Unchanged}},
       "Blue Shoes",
       {1, 0}},
      {"the shown service, worse: nothing changes",
       {{0, "Blue Shoes", 1, O::Added}, {0, "blue shoes", 3, O::Unchanged}},
       "Blue Shoes",
       {1, 0}},
      {"a later service, better: its position but not its text",
       {{0, "Blue Shoes", 3, O::Added}, {1, "BLUE SHOES", 1, O::Improved}},
       "Blue Shoes",
       {3, 1}},
      {"an earlier service, worse: its text all the same",
       {{1, "Blue Shoes", 1, O::Added}, {0, "blue shoes", 4, O::Improved}},
       "blue shoes",
       {4, 1}},
  };
  for (const auto& c : cases) {
    MergedList list(2);
    for (const Suggestion& s : c.suggestions)
      EXPECT_EQ(list.Add(s.service, s.text, s.position), s.outcome) << c.what << ": " << s.text;
    ASSERT_EQ(list.Rows().size(), 1u) << c.what;
    EXPECT_EQ(list.Rows()[0].phrase, c.shown) << c.what;
    EXPECT_EQ(list.Rows()[0].positions, c.positions) << c.what;
  }
}

TEST(SuggestModel, ColumnsAndTheDefaultOrder) {
  SuggestModel model;
  model.Reset({"Google", "Bing"});
  model.Add(0, {"b two", "a one", "c google only"});
  model.Add(1, {"a one", "d bing only", "b two"});

  ASSERT_EQ(model.columnCount(), 5);
  Strings titles;
  for (int c = 0; c < model.columnCount(); ++c)
    titles.push_back(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
  EXPECT_EQ(titles, (Strings{"Phrase", "Group", "Services", "Google", "Bing"}));
  EXPECT_EQ(model.HeaderTexts(),
            (core::CsvRecord{"Phrase", "Group", "Services", "Google", "Bing"}));
  EXPECT_EQ(model.RowTexts(2), (core::CsvRecord{"c google only", "", "1", "3", ""}));

  SuggestSortModel proxy;
  proxy.SetSource(&model);
  proxy.sort(SuggestModel::kServicesColumn, Qt::DescendingOrder);
  auto order = [&] {
    Strings phrases;
    for (int r = 0; r < proxy.rowCount(); ++r)
      phrases.push_back(proxy.index(r, 0).data().toString().toStdString());
    return phrases;
  };
  // Both services first (best position 1 before 2), then one service by best position.
  EXPECT_EQ(order(), (Strings{"a one", "b two", "d bing only", "c google only"}));

  // A row arriving later takes its place at once; equal rows go by phrase.
  model.Add(0, {"d bing only"});
  EXPECT_EQ(order(), (Strings{"a one", "b two", "d bing only", "c google only"}));
  model.Add(0, {"zz new"});
  EXPECT_EQ(order(), (Strings{"a one", "b two", "d bing only", "zz new", "c google only"}));

  proxy.sort(SuggestModel::kPhraseColumn, Qt::AscendingOrder);
  EXPECT_EQ(order(), (Strings{"a one", "b two", "c google only", "d bing only", "zz new"}));
  proxy.sort(SuggestModel::kFirstServiceColumn + 1, Qt::AscendingOrder);  // Bing, blanks last
  EXPECT_EQ(order(), (Strings{"a one", "d bing only", "b two", "c google only", "zz new"}));
}

// An answer's new phrases reach a view as one inserted block, and the rows come out as the
// plain merge makes them: repeats within the answer, improvements of listed rows and blanks.
TEST(SuggestModel, AnAnswerIsInsertedInOneBlock) {
  const std::vector<std::pair<int, Strings>> answers{
      {0, {"b two", "a one", "c google only"}},
      {1, {"a one", "d new", "D  New", "b two", "", "e new"}},
      {0, {"x", "a one", "X", "y"}},
      {1, {"a one"}},  // nothing new
  };
  SuggestModel model;
  model.Reset({"Google", "Bing"});
  SuggestSortModel proxy;
  proxy.SetSource(&model);
  proxy.sort(SuggestModel::kServicesColumn, Qt::DescendingOrder);
  MergedList plain(2);
  std::vector<std::pair<int, int>> inserted;
  int announced = -1;
  QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted,
                   [&](const QModelIndex&, int first, int) { announced = first; });
  QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int first, int last) {
                     EXPECT_EQ(first, announced);
                     EXPECT_EQ(model.rowCount(), last + 1);
                     inserted.emplace_back(first, last);
                   });
  for (const auto& [service, suggestions] : answers) {
    model.Add(service, suggestions);
    plain.AddAnswer(service, suggestions);
  }
  EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{0, 2}, {3, 4}, {5, 6}}));
  ASSERT_EQ(model.List().Rows().size(), plain.Rows().size());
  for (std::size_t r = 0; r < plain.Rows().size(); ++r) {
    EXPECT_EQ(model.List().Rows()[r].phrase, plain.Rows()[r].phrase);
    EXPECT_EQ(model.List().Rows()[r].positions, plain.Rows()[r].positions);
  }
  Strings order;
  for (int r = 0; r < proxy.rowCount(); ++r)
    order.push_back(proxy.index(r, 0).data().toString().toStdString());
  EXPECT_EQ(order, (Strings{"a one", "b two", "x", "d new", "c google only", "y", "e new"}));
}

}  // namespace
}  // namespace ts::suggest
