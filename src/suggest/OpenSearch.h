#pragma once
// The answer forms of the suggestion services. OpenSearch: ["the query", ["suggestion 1",
// "suggestion 2", ...], ...]; what follows the second item (descriptions, addresses, Google's
// object of subtypes) is not needed.
#include <string>
#include <string_view>
#include <vector>

#include "suggest/Services.h"

namespace ts::suggest {

// The suggestions in the service's order, blank ones left out. False when the body is not
// that form (not JSON, not an array, no list of texts second).
bool ParseOpenSearch(std::string_view body, std::vector<std::string>& suggestions);

// The suggestions answer of Amazon's completion service: {"suggestions": [{"value": "a"}, ...]}
// with more members in each item and beside the list. False when the body is not that form.
bool ParseSuggestionsValue(std::string_view body, std::vector<std::string>& suggestions);

// The suggestions of an answer in the given form; false when it is not in that form.
bool ParseAnswer(AnswerForm form, std::string_view body, std::vector<std::string>& suggestions);

// What the tab says of an answer with an error status: "Bing refused the request (HTTP status
// 403)." for a refusal, "Bing answered with HTTP status 500." otherwise.
std::string StatusProblem(std::string_view service, long httpStatus);

// "Bing answered with something that is not a suggestion list"
std::string NotASuggestionList(std::string_view service);

}  // namespace ts::suggest
