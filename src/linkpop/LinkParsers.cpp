#include "linkpop/LinkParsers.h"

#include "core/Text.h"

namespace ts::linkpop {

namespace {

constexpr std::string_view kAvNoDocument = "AltaVista found no document matching your query.";
constexpr std::string_view kAvFound = "AltaVista found ";
constexpr std::string_view kAvWeFoundAbout = "We found about ";
constexpr std::string_view kAvWeFound = "We found ";
constexpr std::string_view kAvResults = " results";
constexpr std::string_view kAvPageFound = " page found.";

constexpr std::string_view kLycosShowing = "Showing Results ";
constexpr std::string_view kLycosOf = "of";
constexpr std::string_view kLycosSitesFound = " Web sites were found in ";
constexpr std::string_view kLycosNoResults = "Sorry, your search yielded no results";
constexpr std::size_t kLycosTailLength = 10;

constexpr std::string_view kMsnGate = "MSN Search";
constexpr std::string_view kMsnNoResults = "Sorry, no results were found ";

constexpr std::string_view kGoogleGate = "Google Search";
constexpr std::string_view kGoogleNoResults = "No results found. Please";
constexpr std::string_view kGoogleNoMatch = "did not match any documents";

constexpr std::string_view kOfAbout = " of about ";
constexpr std::string_view kNoBreakSpace = "&nbsp;";

constexpr char kBlank = ' ';
constexpr const char* kZero = "0";

// Replaces text by what follows the first marker; false (text unchanged) when it is missing.
bool CutAfter(std::string& text, std::string_view marker) {
  const std::size_t at = core::Find(text, marker);
  if (at == std::string::npos) return false;
  text.erase(0, at + marker.size());
  return true;
}

// Replaces text by what precedes the first marker; false when it is missing.
bool CutBefore(std::string& text, std::string_view marker) {
  const std::size_t at = core::Find(text, marker);
  if (at == std::string::npos) return false;
  text.erase(at);
  return true;
}

std::string NoResults(std::string& text) {
  text = kZero;
  return text;
}

// After the marker has been cut away: the text before " results", without commas, as a copy.
// The count is one word; a " results" further on belongs to another sentence (and form).
std::optional<std::string> CountBeforeResults(const std::string& text) {
  const std::size_t end = core::Find(text, kAvResults);
  if (end == std::string::npos) return std::nullopt;
  const std::string_view count = std::string_view(text).substr(0, end);
  if (count.find(kBlank) != std::string_view::npos) return std::nullopt;
  return core::RemoveChars(count, ",");
}

// Keeps the part after the last blank; false when there is no blank.
bool KeepLastWord(std::string& text) {
  const std::size_t blank = text.rfind(kBlank);
  if (blank == std::string::npos) return false;
  text.erase(0, blank + 1);
  return true;
}

// Keeps the part before the first blank; false when there is no blank.
bool KeepFirstWord(std::string& text) {
  const std::size_t blank = text.find(kBlank);
  if (blank == std::string::npos) return false;
  text.erase(blank);
  return true;
}

}  // namespace

std::optional<std::string> ParseAltaVistaCount(std::string& text) {
  if (core::Contains(text, kAvNoDocument)) return NoResults(text);
  // Each form whose end is missing leaves its cut for the next form.
  for (std::string_view marker : {kAvFound, kAvWeFoundAbout}) {
    if (CutAfter(text, marker)) {
      if (auto count = CountBeforeResults(text)) return count;
    }
  }
  if (CutAfter(text, kAvWeFound)) return CountBeforeResults(text);
  if (!CutBefore(text, kAvPageFound)) return std::nullopt;
  if (!KeepLastWord(text)) return std::nullopt;
  return text;
}

std::optional<std::string> ParseLycosCount(std::string& text) {
  if (CutAfter(text, kLycosShowing)) {
    CutAfter(text, kLycosOf);
    if (CutBefore(text, ")")) {
      text = core::Trim(core::RemoveChars(text, "("));
      return text;
    }
  }
  if (CutBefore(text, kLycosSitesFound)) {
    text = core::ReplaceAll(text, kNoBreakSpace, " ");
    if (text.size() > kLycosTailLength) text.erase(0, text.size() - kLycosTailLength);
    if (!KeepLastWord(text)) return std::nullopt;
    return text;
  }
  if (core::Contains(text, kLycosNoResults)) return NoResults(text);
  return std::nullopt;
}

std::optional<std::string> ParseMSNCount(std::string& text) {
  if (!core::Contains(text, kMsnGate)) return std::nullopt;
  if (CutAfter(text, kOfAbout)) {
    text = core::TrimLeft(text);
    if (!KeepFirstWord(text)) return std::nullopt;
    text = core::Trim(text);
    return text;
  }
  if (core::Contains(text, kMsnNoResults)) return NoResults(text);
  return std::nullopt;
}

std::optional<std::string> ParseGoogleCount(std::string& text) {
  if (!core::Contains(text, kGoogleGate)) return std::nullopt;
  if (CutAfter(text, kOfAbout)) {
    text = core::ReplaceAll(text, kNoBreakSpace, " ");
    text = core::ReplaceAll(text, "\n", " ");
    text = core::ReplaceAll(text, "\r", " ");
    if (!KeepFirstWord(text)) return std::nullopt;
    text = core::RemoveChars(text, ".");
    return text;
  }
  if (core::Contains(text, kGoogleNoResults) || core::Contains(text, kGoogleNoMatch))
    return NoResults(text);
  return std::nullopt;
}

std::vector<FoundCount> ParseLinkCounts(std::string_view page) {
  struct Parser {
    int engine;
    std::optional<std::string> (*parse)(std::string&);
  };
  static constexpr Parser kOrder[] = {
      {0, ParseAltaVistaCount}, {1, ParseLycosCount}, {3, ParseGoogleCount}, {2, ParseMSNCount}};
  std::string text = core::StripTags(page);
  std::vector<FoundCount> found;
  for (const Parser& p : kOrder) {
    if (auto count = p.parse(text)) found.push_back({p.engine, std::move(*count)});
  }
  return found;
}

}  // namespace ts::linkpop
