#pragma once
// The OpenSearch suggestions answer: ["the query", ["suggestion 1", "suggestion 2", ...], ...].
// Arrays after the second are descriptions and addresses; they are not needed.
#include <string>
#include <string_view>
#include <vector>

namespace ts::suggest {

// The suggestions in the service's order, blank ones left out. False when the body is not
// that form (not JSON, not an array, no list of texts second).
bool ParseOpenSearch(std::string_view body, std::vector<std::string>& suggestions);

// "Bing answered with something that is not a suggestion list"
std::string NotASuggestionList(std::string_view service);

}  // namespace ts::suggest
