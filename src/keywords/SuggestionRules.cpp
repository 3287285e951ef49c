#include "keywords/SuggestionRules.h"

#include <algorithm>
#include <optional>

#include "core/Text.h"
#include "keywords/Constants.h"

namespace ts::keywords {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view kWhitespace = "\n\r\t";
constexpr std::string_view kAmp = "&amp;";
constexpr std::string_view kNbsp = "&nbsp;";

std::string_view HostOf(std::string_view url) {
  std::size_t start = url.find("://");
  start = start == npos ? 0 : start + 3;
  std::size_t end = url.find_first_of("/?#", start);
  if (end == npos) end = url.size();
  return url.substr(start, end - start);
}

// The text after the first occurrence of marker, or nothing when it is missing.
std::optional<std::string_view> After(std::string_view text, std::string_view marker) {
  const std::size_t at = text.find(marker);
  if (at == npos) return std::nullopt;
  return text.substr(at + marker.size());
}

// The text before the first occurrence of marker, or nothing when it is missing.
std::optional<std::string_view> Before(std::string_view text, std::string_view marker) {
  const std::size_t at = text.find(marker);
  if (at == npos) return std::nullopt;
  return text.substr(0, at);
}

// "&amp;" becomes "&", then (for the rules that ask for it) "&nbsp;" a space.
std::string DecodeEntities(std::string_view text, bool nbsp) {
  std::string decoded = core::ReplaceAll(text, kAmp, "&");
  return nbsp ? core::ReplaceAll(decoded, kNbsp, " ") : decoded;
}

// Everything up to and including the first "|" is not a pair.
std::string_view DropHead(std::string_view text) {
  const std::size_t bar = text.find('|');
  return bar == npos ? text : text.substr(bar + 1);
}

// A lone A0 byte at the end that does not finish a UTF-8 character: a non-breaking space in
// Windows-1252, whereas the A0 of "à" (C3 A0) belongs to its letter.
bool EndsWithLoneA0(std::string_view s) {
  if (s.empty() || static_cast<unsigned char>(s.back()) != 0xA0) return false;
  for (std::size_t back = 1; back <= 3 && back < s.size(); ++back) {
    const unsigned char c = static_cast<unsigned char>(s[s.size() - 1 - back]);
    if ((c & 0xC0) == 0x80) continue;  // another continuation byte
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length != back + 1;
  }
  return true;
}

// How many bytes of a "." or a non-breaking space (UTF-8 C2 A0, or a lone A0) stand at the
// front or the back of s; 0 for none.
std::size_t DotOrNbspAtFront(std::string_view s) {
  if (s.starts_with("\xC2\xA0")) return 2;
  return s.starts_with('.') || s.starts_with('\xA0') ? 1 : 0;
}

std::size_t DotOrNbspAtBack(std::string_view s) {
  if (s.ends_with("\xC2\xA0")) return 2;
  return s.ends_with('.') || EndsWithLoneA0(s) ? 1 : 0;
}

std::string_view TrimDotsAndNbsp(std::string_view s) {
  while (std::size_t n = DotOrNbspAtFront(s)) s.remove_prefix(n);
  while (std::size_t n = DotOrNbspAtBack(s)) s.remove_suffix(n);
  return s;
}

std::string_view CutFieldView(std::string_view s) {
  return s.size() > kFieldLimit ? core::CutAtCharacter(s, kFieldCut) : s;
}

// Cleans a count and a phrase and keeps them, unless either is empty or the phrase is a
// bracket left from the page's layout.
void AddPair(std::string_view count, std::string_view phrase, std::vector<std::string>& words,
             std::vector<std::string>& counts) {
  if (count.empty() || phrase.empty()) return;
  const std::string_view word = CutFieldView(TrimDotsAndNbsp(core::TrimView(phrase)));
  if (word.empty() || word == "[" || word == "]") return;
  words.emplace_back(word);
  counts.emplace_back(CutFieldView(core::TrimChars(core::TrimView(count), ".")));
}

// Each rule gives its text as it stands before the common last step, the dropping of the
// head; nothing when a marker it needs is missing.
std::optional<std::string> OverturePairText(std::string_view page, std::string_view url) {
  const std::size_t start = page.find(kOvertureStart);
  if (start == npos) return std::nullopt;
  std::string text = core::ReplaceAll(page.substr(start + kOvertureKeepFrom), kNbsp, "|");
  const std::size_t end = text.find(kTableEnd);
  text.resize(end == npos ? 0 : end);  // no end: an empty block
  if (core::Contains(url, kHttps)) {
    text = core::ReplaceAll(text, kSecureCountCell, "|");
    text = core::ReplaceAll(text, kSecureCell, "|");
  }
  text = core::RemoveChars(core::StripTags(text), kWhitespace);
  return DecodeEntities(text, false);
}

std::optional<std::string> LycosPairText(std::string_view page) {
  std::optional<std::string_view> block;
  for (const char* marker : kLycosStarts)
    if ((block = After(page, marker))) break;
  if (block) block = Before(*block, kTableEnd);
  if (!block) return std::nullopt;
  std::string text = core::ReplaceAll(*block, kLinkEnd, kNoCountPair);
  text = core::RemoveChars(core::StripTags(text), kWhitespace);
  return kNoCountPair + DecodeEntities(text, true);
}

std::optional<std::string> TeomaPairText(std::string_view page) {
  std::optional<std::string_view> block = After(page, kTeomaStart);
  if (block) block = Before(*block, kTeomaEnd);
  if (!block) return std::nullopt;
  const std::size_t box = block->find(kTeomaBox);
  if (box == npos) return std::nullopt;
  std::string text = core::ReplaceAll(block->substr(box), kTeomaShowAll, "");
  text = core::ReplaceAll(text, kLinkEnd, kNoCountPair);
  text = core::ReplaceAll(core::StripTags(text), kTeomaComment, "");
  text = core::RemoveChars(text, kWhitespace);
  return kNoCountPair + DecodeEntities(text, true);
}

}  // namespace

bool IsUnavailablePage(std::string_view content) {
  return core::Contains(content, kUnavailableText);
}

std::string CutField(std::string_view text) { return std::string(CutFieldView(text)); }

EngineRule ChooseEngineRule(std::string_view url) {
  // Only the host and the path decide, so a keyword that names an engine cannot pick the wrong
  // rule.
  const std::string_view host = HostOf(url);
  if (core::Contains(host, kLycosDomain)) return EngineRule::Lycos;
  if (core::Contains(host, kOvertureSuggestLabel) || core::Contains(host, kOvertureDomain) ||
      core::Contains(host, kOvertureUkDomain))
    return EngineRule::Overture;
  if (core::Contains(host, kTeomaDomain)) return EngineRule::Teoma;
  // A host the user set for an engine: its suggestion path tells which.
  const std::string_view rest = url.substr(std::min(url.find(host) + host.size(), url.size()));
  const std::string_view path = rest.substr(0, rest.find('?'));
  const auto pathOf = [](std::string_view addressTemplate) {
    return addressTemplate.substr(0, addressTemplate.find('?'));
  };
  if (path == pathOf(kOvertureSuggestPath) || path == pathOf(kOvertureSecurePath))
    return EngineRule::Overture;
  if (path == pathOf(kLycosSuggestPath)) return EngineRule::Lycos;
  if (path == pathOf(kTeomaSuggestPath)) return EngineRule::Teoma;
  return EngineRule::None;
}

void ExtractPairs(std::string_view text, std::vector<std::string>& words,
                  std::vector<std::string>& counts) {
  words.clear();
  counts.clear();
  // Fields alternate count, phrase, each ended by a "|"; the last phrase may have none.
  for (std::size_t countEnd = text.find('|'); countEnd != npos; countEnd = text.find('|')) {
    const std::string_view count = text.substr(0, countEnd);
    text.remove_prefix(countEnd + 1);
    const std::size_t phraseEnd = std::min(text.find('|'), text.size());
    const std::string_view phrase = text.substr(0, phraseEnd);
    text.remove_prefix(std::min(phraseEnd + 1, text.size()));
    AddPair(count, phrase, words, counts);
  }
}

SuggestionOutcome ReadSuggestionPage(std::string_view url, std::string_view page,
                                     KeywordResults& results) {
  results.words.clear();
  results.counts.clear();
  std::optional<std::string> pairText;
  switch (ChooseEngineRule(url)) {
    case EngineRule::Overture:
      if (IsUnavailablePage(page)) return SuggestionOutcome::ToolDown;
      pairText = OverturePairText(page, url);
      break;
    case EngineRule::Lycos: pairText = LycosPairText(page); break;
    case EngineRule::Teoma: pairText = TeomaPairText(page); break;
    case EngineRule::None: return SuggestionOutcome::NotParsed;
  }
  if (!pairText) return SuggestionOutcome::NoSuggestions;
  // Lycos and Teoma put a no-count pair in front, so dropping the head leaves its "-".
  ExtractPairs(DropHead(*pairText), results.words, results.counts);
  return SuggestionOutcome::Results;
}

}  // namespace ts::keywords
