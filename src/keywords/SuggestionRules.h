#pragma once
// Reading the engines' suggestion pages: each rule cuts the block out of the page by its
// markers and turns it into a pair text ("count|phrase|count|phrase..."), which is split into
// phrases and counts.
#include <string>
#include <string_view>
#include <vector>

namespace ts::keywords {

// What a search hands its tab when it has results: phrases and counts in page order.
struct KeywordResults {
  std::string keyword;
  std::vector<std::string> words;
  std::vector<std::string> counts;
};

enum class EngineRule { None, Overture, Lycos, Teoma };

// What the tab is told about a fetched page.
enum class SuggestionOutcome {
  Results,        // the rows (the lists may be empty)
  NoSuggestions,  // the engine has none
  ToolDown,       // the engine answered with an error, or that it is unavailable
  NoAnswer,       // no answer came (the network, the proxy, a host no server answers)
  NotParsed,      // the address matches no engine: nothing is reported
};

// The rule for an address, from the fragments of its host.
EngineRule ChooseEngineRule(std::string_view url);

// Splits a pair text ("count|phrase|count|phrase...") into phrases and counts (cleaned, cut
// to the field limit), as the rules' texts are split.
void ExtractPairs(std::string_view pairText, std::vector<std::string>& words,
                  std::vector<std::string>& counts);

// The whole reading of a page that came: engine choice, rule and split.
SuggestionOutcome ReadSuggestionPage(std::string_view url, std::string_view page,
                                     KeywordResults& results);

// True when the Overture page asks to be fetched again.
bool IsUnavailablePage(std::string_view content);

// Cuts a phrase or count longer than the field limit.
std::string CutField(std::string_view text);

}  // namespace ts::keywords
