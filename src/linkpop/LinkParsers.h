#pragma once
// The four link count parsers. Each works on the shared, markup-free page text, may shorten
// it (the next parser sees the cuts), and returns the count text it recognised, or nothing.
// Where a parser recognises a "no results" page, the shared text becomes "0", so the parsers
// after it find nothing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ts::linkpop {

std::optional<std::string> ParseAltaVistaCount(std::string& text);
std::optional<std::string> ParseLycosCount(std::string& text);
std::optional<std::string> ParseMSNCount(std::string& text);
std::optional<std::string> ParseGoogleCount(std::string& text);

struct FoundCount {
  int engine;         // index of the parser's engine
  std::string count;  // may still hold thousands commas
  bool operator==(const FoundCount&) const = default;
};

// Strips the markup from a downloaded page and runs all four parsers on it, in the order
// AltaVista, Lycos, Google, MSN, each on what the ones before left.
std::vector<FoundCount> ParseLinkCounts(std::string_view page);

}  // namespace ts::linkpop
