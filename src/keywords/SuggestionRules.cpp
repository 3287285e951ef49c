#include "keywords/SuggestionRules.h"

#include "keywords/Constants.h"
#include "net/DownloadJob.h"
#include "core/Scan.h"
#include "core/Text.h"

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

// Replacements that only shrink are written over the page as the new text padded with line
// breaks, which the strip removes anyway: no part of the page moves until the strip.
std::string PaddedForStrip(std::string_view to, std::string_view from) {
  return std::string(to) + std::string(from.size() - to.size(), '\n');
}

// Which entities a rule's text still holds; they are decoded as the text is split.
enum class Entities { None, Amp, AmpThenNbsp };

// Where a rule's pairs begin in the rewritten page, and what is left to decode.
struct PairText {
  std::size_t from = 0;
  Entities entities = Entities::None;
};

constexpr std::string_view kAmp = "&amp;";
constexpr std::string_view kNbsp = "&nbsp;";
constexpr std::string_view kAmpTail = kAmp.substr(1);
constexpr std::string_view kNbspTail = kNbsp.substr(1);

// Moves size bytes from `from` down to `to` (to < from). The runs between entities are short,
// so the copy is in line, sixteen or eight bytes at a time: a store never reaches bytes not
// yet loaded, as it ends at most where its load ended, and the last piece is loaded first.
template <typename Chunk>
void MoveDownBy(char* to, const char* from, std::size_t size) {
  constexpr std::size_t n = sizeof(Chunk);
  Chunk last;
  std::memcpy(&last, from + size - n, n);
  for (std::size_t i = 0; i + n <= size; i += n) {
    Chunk chunk;
    std::memcpy(&chunk, from + i, n);
    std::memcpy(to + i, &chunk, n);
  }
  std::memcpy(to + size - n, &last, n);
}

struct Bytes16 {
  std::uint64_t low, high;
};

void MoveDown(char* to, const char* from, std::size_t size) {
  if (size >= 16) return MoveDownBy<Bytes16>(to, from, size);
  if (size >= 8) return MoveDownBy<std::uint64_t>(to, from, size);
  for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
}

// What an entity at an "&" stands for and how many bytes of the text it takes ('&' and 1 when
// there is none). "&amp;" is "&"; with nbsp, "&nbsp;" is " ", also where a decoded "&amp;"
// makes one. No entity holds a "|", so a field's entities never reach the next field.
struct EntityMatch {
  std::size_t size = 1;
  char kept = '&';
};

EntityMatch MatchEntity(std::string_view text, std::size_t at, Entities entities) {
  std::size_t end = at + 1;
  const auto follows = [&](std::string_view what) {
    if (text.size() - end < what.size() || std::memcmp(text.data() + end, what.data(), what.size()) != 0)
      return false;
    end += what.size();
    return true;
  };
  follows(kAmpTail);
  EntityMatch match;
  if (entities == Entities::AmpThenNbsp && follows(kNbspTail)) match.kept = ' ';
  match.size = end - at;
  return match;
}

// What a no-count pair leaves when the text starts with one: the pair less its own "|". No
// later pass can match across it, so the rules start their text with it.
constexpr std::string_view kNoCountPairHead = std::string_view(kNoCountPair).substr(1);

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
  if (first == npos) return s.substr(s.size());  // empty, but still inside the text
  return s.substr(first, s.find_last_not_of('.') - first + 1);
}

std::string_view CutFieldView(std::string_view s) {
  return s.size() > kFieldLimit ? s.substr(0, kFieldCut) : s;
}

// The longest page whose rows can be told by 32-bit offsets; downloads stop long before.
constexpr std::size_t kLongestPage = UINT32_MAX;

// Cleans a count and a phrase and keeps them as a row, unless either is empty or the phrase
// is a bracket left from the page's layout.
void AddPair(KeywordResults& results, std::string_view count, std::string_view phrase) {
  if (count.empty() || phrase.empty()) return;
  const std::string_view cleanPhrase = TrimPhrase(TrimView(phrase));
  if (cleanPhrase.empty() || cleanPhrase == "[" || cleanPhrase == "]") return;
  const std::string_view word = CutFieldView(cleanPhrase);
  const std::string_view cleanCount = CutFieldView(TrimDots(TrimView(count)));
  const auto offset = [&results](std::string_view field) {
    return static_cast<std::uint32_t>(field.data() - results.text.data());
  };
  results.rows.push_back({offset(word), static_cast<std::uint32_t>(word.size()), offset(cleanCount),
                          static_cast<std::uint32_t>(cleanCount.size())});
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

namespace {

std::optional<PairText> OverturePairText(std::string& page, std::string_view url) {
  const std::size_t start = Find(page, kOvertureStart);
  if (start == npos) return std::nullopt;
  // "&nbsp;" cannot make or break "</table>", so the end is found first; the replacements
  // are written over the block and the strip cuts it out.
  const std::size_t begin = start + kOvertureKeepFrom;
  std::size_t end = Find(page, kTableEnd, begin);
  if (end == npos) end = begin;  // no end: an empty block
  OverwriteAll(page, begin, end, kNbsp, PaddedForStrip("|", kNbsp));
  if (Contains(url, kHttps)) {
    OverwriteAll(page, begin, end, kSecureCountCell, PaddedForStrip("|", kSecureCountCell));
    OverwriteAll(page, begin, end, kSecureCell, PaddedForStrip("|", kSecureCell));
  }
  CutStripTagsRemoveChars(page, begin, end, "", kWhitespace);
  // Everything up to and including the first "|" is not a pair (entities hold no "|").
  const std::size_t bar = Find(page, "|");
  return PairText{bar == npos ? 0 : bar + 1, Entities::Amp};
}

std::optional<PairText> LycosPairText(std::string& page) {
  std::size_t begin = npos;
  for (const char* marker : kLycosStarts) {
    const std::size_t at = Find(page, marker);
    if (at != npos) {
      begin = at + std::string_view(marker).size();
      break;
    }
  }
  if (begin == npos) return std::nullopt;
  const std::size_t end = Find(page, kTableEnd, begin);
  if (end == npos) return std::nullopt;
  OverwriteAll(page, begin, end, kLinkEnd, PaddedForStrip(kNoCountPair, kLinkEnd));
  CutStripTagsRemoveChars(page, begin, end, kNoCountPairHead, kWhitespace);
  return PairText{0, Entities::AmpThenNbsp};
}

std::optional<PairText> TeomaPairText(std::string& page) {
  const std::size_t start = Find(page, kTeomaStart);
  if (start == npos) return std::nullopt;
  const std::size_t begin = start + std::string_view(kTeomaStart).size();
  const std::size_t end = Find(page, kTeomaEnd, begin);
  if (end == npos) return std::nullopt;
  const std::size_t inBlock = Find(std::string_view(page).substr(begin, end - begin), kTeomaBox);
  if (inBlock == npos) return std::nullopt;
  const std::size_t box = begin + inBlock;
  // Taking "Show All Refinements" out can join a marker or a tag, so it comes first; the
  // block is cut out with it, or by the strip below when there is none.
  std::size_t cutBegin = box;
  std::size_t cutEnd = end;
  std::string_view head = kNoCountPairHead;
  if (CutReplacedInPlace(page, cutBegin, cutEnd, head, kTeomaShowAll, "")) {
    cutBegin = 0;
    cutEnd = page.size();
    head = {};
  }
  // The padding goes with the line breaks, after the comment: no comment holds "|-|".
  OverwriteAll(page, cutBegin, cutEnd, kLinkEnd, PaddedForStrip(kNoCountPair, kLinkEnd));
  // Tags go, then the comment, then line breaks and tabs, in one pass.
  CutStripTagsRemoveChars(page, cutBegin, cutEnd, head, kWhitespace, kTeomaComment);
  return PairText{0, Entities::AmpThenNbsp};
}

void SplitPairs(KeywordResults& results, const PairText& pairs) {
  results.rows.clear();
  std::string& text = results.text;
  if (pairs.from > text.size() || text.size() > kLongestPage) return;
  char* const base = text.data();
  // Fields run between "|"s and alternate count, phrase; a count with no "|" after it has no
  // phrase. A field is rewritten in place only where it holds an entity: r is where reading
  // goes on, w where the kept bytes go.
  std::string_view count;
  bool isPhrase = false;
  std::size_t fieldStart = pairs.from;
  std::size_t r = pairs.from;
  std::size_t w = pairs.from;
  const auto keepUntil = [&](std::size_t at) {
    if (w != r) MoveDown(base + w, base + r, at - r);
    w += at - r;
    r = at;
  };
  const auto endField = [&]() {
    const std::string_view field(base + fieldStart, w - fieldStart);
    if (isPhrase)
      AddPair(results, count, field);
    else
      count = field;
    isPhrase = !isPhrase;
  };
  const bool decode = pairs.entities != Entities::None;
  // The byte at a place is still as it was: the text changes only below where it is read.
  BytePlaces places(text, pairs.from, '|', decode ? '&' : '|');
  for (BytePlaces::Batch batch = places.Next(); !batch.empty(); batch = places.Next()) {
    for (const std::uint32_t* place = batch.begin; place != batch.end; ++place) {
      const std::size_t at = *place;
      if (at < r) continue;  // inside an entity already decoded
      keepUntil(at);
      if (base[at] == '|') {
        endField();
        fieldStart = w = r = at + 1;
      } else {
        const EntityMatch match = MatchEntity(text, at, pairs.entities);
        base[w++] = match.kept;
        r = at + match.size;
      }
    }
  }
  if (isPhrase) {
    keepUntil(text.size());
    endField();
  }
}

}  // namespace

void ExtractPairs(std::string_view text, std::vector<std::string>& words,
                  std::vector<std::string>& counts) {
  KeywordResults results;
  results.text = std::string(text);
  SplitPairs(results, PairText{0, Entities::None});
  words = results.Words();
  counts = results.Counts();
}

std::vector<std::string> KeywordResults::Words() const {
  std::vector<std::string> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) out.emplace_back(Word(i));
  return out;
}

std::vector<std::string> KeywordResults::Counts() const {
  std::vector<std::string> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) out.emplace_back(Count(i));
  return out;
}

SuggestionOutcome ReadSuggestionPage(std::string_view url, std::string_view status,
                                     std::string page, KeywordResults& results,
                                     UnavailableSentence sentence) {
  results.rows.clear();
  if (status != net::kDownloadComplete) return SuggestionOutcome::ToolDown;
  std::optional<PairText> pairsFrom;
  switch (ChooseEngineRule(url)) {
    case EngineRule::Overture:
      if (sentence == UnavailableSentence::Unchecked && IsUnavailablePage(page))
        return SuggestionOutcome::ToolDown;
      pairsFrom = OverturePairText(page, url);
      break;
    case EngineRule::Lycos:
      pairsFrom = LycosPairText(page);
      break;
    case EngineRule::Teoma:
      pairsFrom = TeomaPairText(page);
      break;
    case EngineRule::None:
      return SuggestionOutcome::NotParsed;
  }
  if (!pairsFrom) return SuggestionOutcome::NoSuggestions;
  results.text = std::move(page);
  SplitPairs(results, *pairsFrom);
  return SuggestionOutcome::Results;
}

}  // namespace ts::keywords
