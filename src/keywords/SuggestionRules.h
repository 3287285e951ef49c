#pragma once
// Reading the engines' suggestion pages: each rule cuts the block out of the page by its
// markers and turns it, in place, into a pair text ("count|phrase|count|phrase..."), which is
// split into phrases and counts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ts::keywords {

// What a search hands its tab when it has results. The rows are cut from the page's own
// rewritten text, so a long page costs neither a second buffer nor a string per phrase.
struct KeywordResults {
  struct Row {
    std::uint32_t wordAt = 0, wordSize = 0, countAt = 0, countSize = 0;
  };
  std::string keyword;
  std::string text;
  std::vector<Row> rows;

  std::size_t size() const { return rows.size(); }
  std::string_view Word(std::size_t i) const { return {text.data() + rows[i].wordAt, rows[i].wordSize}; }
  std::string_view Count(std::size_t i) const {
    return {text.data() + rows[i].countAt, rows[i].countSize};
  }
  std::vector<std::string> Words() const;
  std::vector<std::string> Counts() const;
};

enum class EngineRule { None, Overture, Lycos, Teoma };

// What the tab is told about a fetched page.
enum class SuggestionOutcome {
  Results,        // the rows (the lists may be empty)
  NoSuggestions,  // the engine has none
  ToolDown,       // the engine did not answer
  NotParsed,      // the address matches no engine: nothing is reported
};

// The rule for an address, from the fragments of its host.
EngineRule ChooseEngineRule(std::string_view url);

// Splits a pair text ("count|phrase|count|phrase...") into phrases and counts (cleaned, cut
// to the field limit), as the rules' texts are split.
void ExtractPairs(std::string_view pairText, std::vector<std::string>& words,
                  std::vector<std::string>& counts);

// Whether the page is already known not to hold Overture's unavailable sentence: the worker
// looks for it on every first fetch to decide on its retry, and the Overture rule need not
// read the page for it a second time.
enum class UnavailableSentence { Unchecked, Absent };

// The whole reading of a fetched page: status, engine choice, rule and split. The page
// becomes results.text.
SuggestionOutcome ReadSuggestionPage(std::string_view url, std::string_view status,
                                     std::string page, KeywordResults& results,
                                     UnavailableSentence sentence = UnavailableSentence::Unchecked);

// True when the Overture page asks to be fetched again.
bool IsUnavailablePage(std::string_view content);

// Cuts a phrase or count longer than the field limit.
std::string CutField(std::string text);

}  // namespace ts::keywords
