#include "keywords/SuggestionRules.h"

#include "keywords/Constants.h"
#include "net/DownloadJob.h"
#include "platform/Text.h"

#include <cstring>

namespace ts::keywords {

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string_view HostOf(std::string_view url) {
  std::size_t start = Find(url, "://");
  start = start == npos ? 0 : start + 3;
  std::size_t end = url.find_first_of("/?#", start);
  if (end == npos) end = url.size();
  return url.substr(start, end - start);
}

// The passes below work in place: on long pages fresh buffers cost more than the work.
constexpr std::string_view kWhitespace = "\n\r\t";

// Tags go, then line breaks and tabs, in one pass.
void StripTagsAndWhitespace(std::string& text) { StripTagsRemoveCharsInPlace(text, kWhitespace); }

void Whitespace(std::string& text) { RemoveCharsInPlace(text, kWhitespace); }

constexpr std::string_view kAmp = "&amp;";
constexpr std::string_view kNbsp = "&nbsp;";

// "&amp;" becomes "&", then "&nbsp;" becomes " " (also where the first pass made one), in one
// pass: only an "&" can start either, and "nbsp;" holds no "&".
void AmpThenNbsp(std::string& text) {
  char* const base = text.data();
  const char* const end = base + text.size();
  const auto follows = [end](const char* at, std::string_view what) {
    return static_cast<std::size_t>(end - at) >= what.size() &&
           std::memcmp(at, what.data(), what.size()) == 0;
  };
  char* w = base;
  const char* p = base;
  while (const char* amp = static_cast<const char*>(std::memchr(p, '&', static_cast<std::size_t>(end - p)))) {
    if (w != p) std::memmove(w, p, static_cast<std::size_t>(amp - p));
    w += amp - p;
    const char* after = amp + 1;
    if (follows(amp, kAmp)) after = amp + kAmp.size();
    char kept = '&';
    if (after != amp + 1 ? follows(after, kNbsp.substr(1)) : follows(amp, kNbsp)) {
      after += kNbsp.size() - 1;
      kept = ' ';
    }
    *w++ = kept;
    p = after;
  }
  if (w != p) std::memmove(w, p, static_cast<std::size_t>(end - p));
  w += end - p;
  text.resize(static_cast<std::size_t>(w - base));
}

void Entities(std::string& text, bool nbspToSpace) {
  if (nbspToSpace) return AmpThenNbsp(text);
  ReplaceAllInPlace(text, kAmp, "&");
}

// Everything up to and including the first "|" goes.
std::string DropHead(std::string text) {
  const std::size_t bar = Find(text, "|");
  if (bar != npos) text.erase(0, bar + 1);
  return text;
}

// What DropHead(kNoCountPair + text) leaves before the text: the pair less its own "|". No
// later pass can match across it, so the rules start their copy with it.
std::string NoCountPairHead() { return std::string(std::string_view(kNoCountPair).substr(1)); }

// A non-breaking space at either end of a phrase: the UTF-8 pair C2 A0, or a lone A0 byte
// that does not finish a UTF-8 sequence (so "à", C3 A0, survives).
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

std::string_view TrimPhrase(std::string_view s) {
  for (bool changed = true; changed && !s.empty();) {
    changed = false;
    if (s.front() == '.' || static_cast<unsigned char>(s.front()) == 0xA0) {
      s.remove_prefix(1);
      changed = true;
    } else if (s.size() >= 2 && s.compare(0, 2, "\xC2\xA0") == 0) {
      s.remove_prefix(2);
      changed = true;
    } else if (s.back() == '.') {
      s.remove_suffix(1);
      changed = true;
    } else if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\xC2\xA0") == 0) {
      s.remove_suffix(2);
      changed = true;
    } else if (EndsWithLoneA0(s)) {
      s.remove_suffix(1);
      changed = true;
    }
  }
  return s;
}

// Trim and TrimChars on views, so a field is copied once, at the end.
std::string_view TrimView(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view TrimDots(std::string_view s) {
  const std::size_t first = s.find_first_not_of('.');
  if (first == npos) return {};
  return s.substr(first, s.find_last_not_of('.') - first + 1);
}

std::string CutFieldView(std::string_view s) {
  return std::string(s.size() > kFieldLimit ? s.substr(0, kFieldCut) : s);
}

}  // namespace

bool IsUnavailablePage(std::string_view content) { return Contains(content, kUnavailableText); }

std::string CutField(std::string text) {
  if (text.size() > kFieldLimit) text.resize(kFieldCut);
  return text;
}

EngineRule ChooseEngineRule(std::string_view url) {
  // Only the host decides, so a keyword that names an engine cannot pick the wrong rule.
  const std::string_view host = HostOf(url);
  if (Contains(host, kLycosDomain)) return EngineRule::Lycos;
  if (Contains(host, kOvertureSuggestLabel) || Contains(host, kOvertureDomain) ||
      Contains(host, kOvertureUkDomain))
    return EngineRule::Overture;
  if (Contains(host, kTeomaDomain)) return EngineRule::Teoma;
  return EngineRule::None;
}

std::optional<std::string> OverturePairText(std::string_view content, std::string_view url) {
  const std::size_t start = Find(content, kOvertureStart);
  if (start == npos) return std::nullopt;
  // "&nbsp;" cannot make or break "</table>", so the end is found first and only the block
  // is copied, with the replacement on the way.
  const std::string_view rest = content.substr(start + kOvertureKeepFrom);
  const std::size_t end = Find(rest, kTableEnd);
  std::string text;
  AppendReplaced(text, rest.substr(0, end == npos ? 0 : end), kNbsp, "|");
  if (Contains(url, kHttps)) {
    ReplaceAllInPlace(text, kSecureCountCell, "|");
    ReplaceAllInPlace(text, kSecureCell, "|");
  }
  StripTagsAndWhitespace(text);
  Entities(text, false);
  return DropHead(std::move(text));
}

std::optional<std::string> LycosPairText(std::string_view content) {
  std::string_view block;
  bool found = false;
  for (const char* marker : kLycosStarts) {
    const std::size_t at = Find(content, marker);
    if (at != npos) {
      block = content.substr(at + std::string_view(marker).size());
      found = true;
      break;
    }
  }
  if (!found) return std::nullopt;
  const std::size_t end = Find(block, kTableEnd);
  if (end == npos) return std::nullopt;
  std::string text = NoCountPairHead();
  AppendReplaced(text, block.substr(0, end), kLinkEnd, kNoCountPair);
  StripTagsAndWhitespace(text);
  Entities(text, true);
  return text;
}

std::optional<std::string> TeomaPairText(std::string_view content) {
  const std::size_t start = Find(content, kTeomaStart);
  if (start == npos) return std::nullopt;
  std::string_view block = content.substr(start + std::string_view(kTeomaStart).size());
  const std::size_t end = Find(block, kTeomaEnd);
  if (end == npos) return std::nullopt;
  block = block.substr(0, end);
  const std::size_t box = Find(block, kTeomaBox);
  if (box == npos) return std::nullopt;
  std::string text = NoCountPairHead();
  AppendReplaced(text, block.substr(box), kTeomaShowAll, "");
  ReplaceAllInPlace(text, kLinkEnd, kNoCountPair);
  StripTagsInPlace(text);
  ReplaceAllInPlace(text, kTeomaComment, "");
  Whitespace(text);
  Entities(text, true);
  return text;
}

void ExtractPairs(std::string_view text, std::vector<std::string>& words,
                  std::vector<std::string>& counts) {
  words.clear();
  counts.clear();
  std::size_t pos = 0;
  for (std::size_t bar = Find(text, "|", pos); bar != npos; bar = Find(text, "|", pos)) {
    std::string_view count = text.substr(pos, bar - pos);
    pos = bar + 1;
    std::string_view phrase;
    const std::size_t next = Find(text, "|", pos);
    if (next != npos) {
      phrase = text.substr(pos, next - pos);
      pos = next + 1;
    } else {
      phrase = text.substr(pos);
      pos = text.size();  // no "|" is left, so the loop ends
    }
    if (count.empty() || phrase.empty()) continue;
    const std::string_view cleanPhrase = TrimPhrase(TrimView(phrase));
    if (cleanPhrase.empty() || cleanPhrase == "[" || cleanPhrase == "]") continue;
    counts.push_back(CutFieldView(TrimDots(TrimView(count))));
    words.push_back(CutFieldView(cleanPhrase));
  }
}

SuggestionOutcome ReadSuggestionPage(std::string_view url, std::string_view status,
                                     std::string_view content, KeywordResults& results) {
  if (status != kDownloadComplete) return SuggestionOutcome::ToolDown;
  std::optional<std::string> pairs;
  switch (ChooseEngineRule(url)) {
    case EngineRule::Overture:
      if (IsUnavailablePage(content)) return SuggestionOutcome::ToolDown;
      pairs = OverturePairText(content, url);
      break;
    case EngineRule::Lycos:
      pairs = LycosPairText(content);
      break;
    case EngineRule::Teoma:
      pairs = TeomaPairText(content);
      break;
    case EngineRule::None:
      return SuggestionOutcome::NotParsed;
  }
  if (!pairs) return SuggestionOutcome::NoSuggestions;
  ExtractPairs(*pairs, results.words, results.counts);
  return SuggestionOutcome::Results;
}

}  // namespace ts::keywords
