#include "platform/Text.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace ts {


std::string TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && IsSpace(text[n - 1])) --n;
  return std::string(text.substr(0, n));
}

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::string TrimChars(std::string_view text, std::string_view chars) {
  std::size_t first = text.find_first_not_of(chars);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(chars);
  return std::string(text.substr(first, last - first + 1));
}

static QString ToQ(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

int CompareNoCase(std::string_view a, std::string_view b) {
  int r = QString::compare(ToQ(a), ToQ(b), Qt::CaseInsensitive);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

std::string ToLower(std::string_view text) { return ToQ(text).toLower().toStdString(); }

// Calls onMatch(offset) for each occurrence of needle in [s, s + size), left to right and not
// overlapping, until it returns false. onMatch may write below the end of the match it is
// given: later candidates are looked at only from there on.
//
// Sixteen places at a time: a place is a candidate when both the needle's first and last bytes
// are where they belong, so short markers that start with a common byte such as "<" are
// checked only where they can match (memmem looks at far more places).
// Copies bytes to at; an empty view may have no data at all.
static void Put(char* at, std::string_view bytes) {
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
}

// After this many first bytes less than this far apart on average, memchr gives way.
constexpr std::size_t kMemchrTries = 32;
constexpr std::size_t kMemchrSpacing = 512;

template <typename OnMatch>
static void ForEachMatch(const char* s, std::size_t size, std::string_view needle, OnMatch onMatch) {
  const std::size_t n = needle.size();
  if (n == 0 || n > size) return;
  std::size_t next = 0;  // the first place a match may start
  if (n == 1) {
    while (const void* hit = std::memchr(s + next, needle.front(), size - next)) {
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - s);
      if (!onMatch(at)) return;
      next = at + 1;
    }
    return;
  }
  // A needle whose first byte is rare in the text is found fastest by memchr on that byte;
  // once the byte turns up often, the filter below takes over.
  for (std::size_t hits = 1; next + n <= size; ++hits) {
    const void* hit = std::memchr(s + next, needle.front(), size - next - n + 1);
    if (!hit) return;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - s);
    if (std::memcmp(s + at + 1, needle.data() + 1, n - 1) == 0) {
      if (!onMatch(at)) return;
      next = at + n;
    } else {
      next = at + 1;
    }
    if (hits >= kMemchrTries && at < hits * kMemchrSpacing) break;
  }
#if defined(__SSE2__)
  // 64 places at a time, so the branch on "any candidate" is taken far less often.
  // Candidates match the first three bytes and the last: for the short markers of the pages
  // that is nearly always a match.
  const std::size_t third = std::min<std::size_t>(2, n - 1);
  const __m128i first = _mm_set1_epi8(needle.front());
  const __m128i second = _mm_set1_epi8(needle[1]);
  const __m128i thirdByte = _mm_set1_epi8(needle[third]);
  const __m128i last = _mm_set1_epi8(needle.back());
  std::size_t i = next;
  const auto loadEq = [](const char* at, __m128i byte) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), byte);
  };
  const auto bits = [](__m128i m, int j) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))) << (16 * j);
  };
  // Calls onMatch for the candidates of the block at i; false when it asked to stop.
  const auto visit = [&](std::uint64_t mask) {
    for (; mask; mask &= mask - 1) {
      const std::size_t at = i + static_cast<unsigned>(__builtin_ctzll(mask));
      if (at < next) continue;
      std::size_t k = 3;  // the inner bytes, inline: a call here would cost more than the check
      while (k + 1 < n && s[at + k] == needle[k]) ++k;
      if (k + 1 < n) continue;
      if (!onMatch(at)) return false;
      next = at + n;
    }
    return true;
  };
  // The first and last bytes sort out most places, and the second and third are looked at
  // only in blocks that still have candidates. Markers like "</a>", whose first and last
  // bytes are those of most short tags, leave candidates in most blocks: once a quarter of
  // the first blocks have needed the second look, all four bytes are compared at once.
  std::size_t blocks = 0, refined = 0;
  for (; i + n - 1 + 64 <= size && (refined < 64 || 4 * refined < blocks); i += 64, ++blocks) {
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
      const char* at = s + i + 16 * j;
      mask |= bits(_mm_and_si128(loadEq(at, first), loadEq(at + n - 1, last)), j);
    }
    if (!mask) continue;
    ++refined;
    std::uint64_t inner = 0;
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
      const char* at = s + i + 16 * j;
      inner |= bits(_mm_and_si128(loadEq(at + 1, second), loadEq(at + third, thirdByte)), j);
    }
    if (!visit(mask & inner)) return;
  }
  for (; i + n - 1 + 64 <= size; i += 64) {
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
      const char* at = s + i + 16 * j;
      mask |= bits(_mm_and_si128(_mm_and_si128(loadEq(at, first), loadEq(at + 1, second)),
                                 _mm_and_si128(loadEq(at + third, thirdByte), loadEq(at + n - 1, last))),
                   j);
    }
    if (!visit(mask)) return;
  }
  next = std::max(next, i);
#endif
  while (next + n <= size) {
    const void* hit = memmem(s + next, size - next, needle.data(), n);
    if (!hit) return;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - s);
    if (!onMatch(at)) return;
    next = at + n;
  }
}

std::size_t Find(std::string_view text, std::string_view needle, std::size_t from) {
  if (from > text.size()) return std::string_view::npos;
  if (needle.empty()) return from;
  std::size_t found = std::string_view::npos;
  ForEachMatch(text.data() + from, text.size() - from, needle, [&](std::size_t at) {
    found = from + at;
    return false;
  });
  return found;
}

bool Contains(std::string_view text, std::string_view needle) {
  return Find(text, needle) != std::string_view::npos;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  AppendReplaced(out, text, from, to);
  return out;
}

void AppendReplaced(std::string& out, std::string_view text, std::string_view from,
                    std::string_view to) {
  out.reserve(out.size() + text.size());
  std::size_t pos = 0;
  ForEachMatch(text.data(), text.size(), from, [&](std::size_t hit) {
    out.append(text.data() + pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
    return true;
  });
  out.append(text.data() + pos, text.size() - pos);
}

std::string RemoveChars(std::string_view text, std::string_view chars) {
  std::string out(text);
  RemoveCharsInPlace(out, chars);
  return out;
}

void ReplaceAllInPlace(std::string& text, std::string_view from, std::string_view to) {
  CutReplacedInPlace(text, 0, text.size(), "", from, to);
}

bool CutReplacedInPlace(std::string& text, std::size_t begin, std::size_t end,
                        std::string_view head, std::string_view from, std::string_view to) {
  end = std::min(end, text.size());
  begin = std::min(begin, end);
  const std::string_view block(text.data() + begin, end - begin);
  const std::size_t first = Find(block, from);
  if (from.empty() || first == std::string_view::npos) return false;
  if (head.size() > begin || to.size() > from.size()) {
    std::string out(head);
    AppendReplaced(out, block, from, to);
    text = std::move(out);
    return true;
  }
  // The write position starts at or before begin and falls further behind at every match,
  // so the search only ever reads bytes not yet written.
  char* const base = text.data();
  Put(base, head);
  std::size_t write = head.size();
  std::size_t pos = 0;
  const auto keep = [&](std::size_t until) {
    if (base + write != block.data() + pos) std::memmove(base + write, block.data() + pos, until - pos);
    write += until - pos;
  };
  const auto replace = [&](std::size_t hit) {
    keep(hit);
    Put(base + write, to);
    write += to.size();
    pos = hit + from.size();
    return true;
  };
  replace(first);
  ForEachMatch(block.data() + pos, block.size() - pos, from,
               [&, offset = pos](std::size_t hit) { return replace(offset + hit); });
  keep(block.size());
  text.resize(write);
  return true;
}

int ReadLeadingInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

bool ParseInt(std::string_view text, int& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::size_t digits = 0;
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    v = v * 10 + (text[i] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (digits == 0 || i != text.size()) return false;
  if (negative) v = -v;
  if (v > INT_MAX || v < INT_MIN) return false;
  value = static_cast<int>(v);
  return true;
}

std::string EncodeQueryValue(std::string_view value) {
  const QByteArray raw(value.data(), static_cast<qsizetype>(value.size()));
  return raw.toPercentEncoding().toStdString();
}

std::string StripTags(std::string_view text) {
  std::string out(text);
  StripTagsInPlace(out);
  return out;
}

void StripTagsInPlace(std::string& text) { CutStripTagsRemoveChars(text, 0, text.size(), "", ""); }

void StripTagsRemoveCharsInPlace(std::string& text, std::string_view chars) {
  CutStripTagsRemoveChars(text, 0, text.size(), "", chars);
}

namespace {

// What a compaction pass keeps track of across its pieces.
struct CompactState {
  bool inTag = false;  // an unclosed tag swallows the rest
  // A text ending in ">" that a pass between the strip and the chars removal would take out:
  // it is taken out where it stood whole in that pass's text, that is with no char removed
  // and nothing taken out inside it.
  std::string_view closing;
  const char* lastDrop = nullptr;     // where the last removed char stood in the output
  const char* lastRemoval = nullptr;  // where the last closing text was taken out
  // The last wide block that removed chars, told out only when a ">" needs it: where its
  // output began, what it kept and which chars it removed.
  std::uintptr_t dropBlock = 0;
  std::uint64_t dropBlockKept = 0, dropBlockRemoved = 0;

  const char* LastDrop() const {
    if (!dropBlockRemoved) return lastDrop;
    const unsigned last = 63u - static_cast<unsigned>(__builtin_clzll(dropBlockRemoved));
    const char* const at = reinterpret_cast<const char*>(dropBlock) +
                           __builtin_popcountll(dropBlockKept & ((std::uint64_t{1} << last) - 1));
    return std::max(at, lastDrop);
  }
};

// At a ">" about to be written at w: whether it ends a closing text, which then goes.
bool EndsClosing(char*& w, CompactState& state) {
  if (state.closing.empty()) return false;
  const std::size_t before = state.closing.size() - 1;
  if (static_cast<std::size_t>(w - state.LastDrop()) < before ||
      static_cast<std::size_t>(w - state.lastRemoval) < before ||
      std::memcmp(w - before, state.closing.data(), before) != 0)
    return false;
  w -= before;
  state.lastRemoval = w;
  return true;
}

// Copies the kept bytes of [p, end) to w, a byte at a time; the reference for the wide path,
// the tail after it and the blocks that keep a ">".
char* CompactBytes(char* w, const char* p, const char* end, const bool* drop, bool tags,
                   CompactState& state) {
  for (; p < end; ++p) {
    const char c = *p;
    if (state.inTag) {
      state.inTag = c != '>';
    } else if (tags && c == '<') {
      state.inTag = true;
    } else if (drop[static_cast<unsigned char>(c)]) {
      state.lastDrop = w;
      state.dropBlockRemoved = 0;  // later than any wide block's
    } else {
      if (c == '>' && EndsClosing(w, state)) continue;
      *w++ = c;
    }
  }
  return w;
}

#if defined(__x86_64__) || defined(__i386__)
constexpr std::size_t kWideChars = 4;

// For each 8-bit keep mask: the byte shuffle that packs the kept bytes to the front, and
// how many there are.
struct PackTable {
  std::uint8_t shuffle[256][8] = {};
  std::uint8_t count[256] = {};
};

constexpr PackTable MakePackTable() {
  PackTable t;
  for (unsigned mask = 0; mask < 256; ++mask) {
    std::uint8_t n = 0;
    for (std::uint8_t bit = 0; bit < 8; ++bit)
      if (mask & (1u << bit)) t.shuffle[mask][n++] = bit;
    for (std::uint8_t k = n; k < 8; ++k) t.shuffle[mask][k] = 0x80;  // zero fill
    t.count[mask] = n;
  }
  return t;
}

constexpr PackTable kPack = MakePackTable();

// Stores the kept bytes of the low eight bytes of `bytes` at w.
__attribute__((target("ssse3,popcnt"), always_inline)) inline char* PackKept(char* w, __m128i bytes,
                                                                      unsigned mask) {
  const __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.shuffle[mask]));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(w), _mm_shuffle_epi8(bytes, order));
  return w + kPack.count[mask];
}

// 64 bytes at a time: the tag spans of a block come from its "<" and ">" masks, and the kept
// bytes are packed eight at a time with one shuffle, so the cost does not depend on how
// dense the tags are. The output never gets ahead of the input: a store reaches at most the
// end of the eight bytes just read, and the whole block is in registers by then.
template <bool kTags, bool kDrops, bool kClosing>
__attribute__((target("ssse3,popcnt"))) char* CompactBlocks(char* w, const char*& p, const char* end,
                                                            std::string_view chars, const bool* drop,
                                                            CompactState& state) {
  const __m128i open = _mm_set1_epi8('<');
  const __m128i close = _mm_set1_epi8('>');
  __m128i dropped[kWideChars];
  for (std::size_t i = 0; i < kWideChars; ++i)
    dropped[i] = _mm_set1_epi8(i < chars.size() ? chars[i] : chars.empty() ? '<' : chars[0]);
  // The state lives in locals here: the stores to the text could alias it, and reloading it
  // at every block would cost more than the work.
  bool inTag = state.inTag;
  std::uintptr_t dropBlock = state.dropBlock;
  std::uint64_t dropBlockKept = state.dropBlockKept, dropBlockRemoved = state.dropBlockRemoved;
  for (; end - p >= 64; p += 64) {
    __m128i v[4];
    std::uint64_t opens = 0, closes = 0, drops = 0;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      const auto bits = [](__m128i m) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
      };
      if (kTags) {
        opens |= bits(_mm_cmpeq_epi8(v[i], open)) << (16 * i);
        closes |= bits(_mm_cmpeq_epi8(v[i], close)) << (16 * i);
      }
      if (kDrops) {
        __m128i d = _mm_cmpeq_epi8(v[i], dropped[0]);
#pragma GCC unroll 4
        for (std::size_t k = 1; k < kWideChars; ++k) d = _mm_or_si128(d, _mm_cmpeq_epi8(v[i], dropped[k]));
        drops |= bits(d) << (16 * i);
      }
    }
    // Bits of the bytes inside tags, brackets included. Inside a tag is where the last "<" or
    // ">" seen is a "<", so each "<" starts a span that ends with the first ">" after it: with
    // the ">" bits as zeros, adding the "<" bits carries from each "<" up to that ">", and the
    // carry out of the block is a tag left open.
    std::uint64_t inTags = 0;
    const bool inTagBefore = inTag;
    if (kTags) {
      const std::uint64_t notCloses = ~closes;
      std::uint64_t sum = 0;
      const bool carry = __builtin_add_overflow(notCloses, opens, &sum);
      const bool carryIn = __builtin_add_overflow(sum, std::uint64_t{inTag}, &sum);
      inTag = carry || carryIn;
      inTags = (sum ^ notCloses) | opens;
    }
    const std::uint64_t keep = ~(inTags | drops);
    if (kClosing) {
      if (closes & keep) {
        // A ">" is kept: this block goes a byte at a time, to take out a closing text.
        state.inTag = inTagBefore;
        state.dropBlock = dropBlock;
        state.dropBlockKept = dropBlockKept;
        state.dropBlockRemoved = dropBlockRemoved;
        w = CompactBytes(w, p, p + 64, drop, kTags, state);
        inTag = state.inTag;
        dropBlock = state.dropBlock;
        dropBlockKept = state.dropBlockKept;
        dropBlockRemoved = state.dropBlockRemoved;
        continue;
      }
      // Selected without a branch: which blocks remove chars follows the text.
      const std::uint64_t removed = drops & ~inTags;
      const std::uint64_t take = std::uint64_t{0} - std::uint64_t{removed != 0};
      dropBlock = (reinterpret_cast<std::uintptr_t>(w) & take) | (dropBlock & ~take);
      dropBlockKept = (keep & take) | (dropBlockKept & ~take);
      dropBlockRemoved = removed | (dropBlockRemoved & ~take);
    }
    if (keep == ~std::uint64_t{0} && w == p) {
      w += 64;  // nothing dropped and nothing dropped before: the bytes are already in place
      continue;
    }
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      const unsigned mask = static_cast<unsigned>(keep >> (16 * i));
      w = PackKept(w, v[i], mask & 0xFFu);
      w = PackKept(w, _mm_srli_si128(v[i], 8), (mask >> 8) & 0xFFu);
    }
  }
  state.inTag = inTag;
  state.dropBlock = dropBlock;
  state.dropBlockKept = dropBlockKept;
  state.dropBlockRemoved = dropBlockRemoved;
  return w;
}

// The CompactBlocks made for what a pass removes.
char* CompactBlocksFor(char* w, const char*& p, const char* end, std::string_view chars,
                       const bool* drop, bool tags, CompactState& state) {
  const bool drops = !chars.empty();
  const bool closing = !state.closing.empty();
  if (tags && drops && closing) return CompactBlocks<true, true, true>(w, p, end, chars, drop, state);
  if (tags && closing) return CompactBlocks<true, false, true>(w, p, end, chars, drop, state);
  if (tags && drops) return CompactBlocks<true, true, false>(w, p, end, chars, drop, state);
  if (tags) return CompactBlocks<true, false, false>(w, p, end, chars, drop, state);
  return CompactBlocks<false, true, false>(w, p, end, chars, drop, state);
}

bool HasPackingInstructions() {
  static const bool has = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
  return has;
}
#endif

}  // namespace

// text becomes head + text[begin, end) without the chars, and without tags when tags is set.
// Returns whether a ">" outside any tag was kept.
// Whether a closing text can be taken out as the chars are removed: it ends with ">", holds
// none of the chars and cannot overlap itself, so its places in the stripped text are the
// same whatever is taken out first.
static bool CanRemoveWithChars(std::string_view closing, std::string_view chars) {
  if (closing.empty() || closing.back() != '>' || closing.find_first_of(chars) != std::string_view::npos)
    return false;
  for (std::size_t k = 1; k < closing.size(); ++k)
    if (closing.substr(0, closing.size() - k) == closing.substr(k)) return false;
  return true;
}

// text becomes head + text[begin, end) without tags (when tags is set), then without every
// closing text, then without the chars.
static void Compact(std::string& text, std::size_t begin, std::size_t end, std::string_view head,
                    std::string_view chars, bool tags, std::string_view closing = {}) {
  if (!closing.empty() && !CanRemoveWithChars(closing, chars)) {
    Compact(text, begin, end, head, "", tags);
    ReplaceAllInPlace(text, closing, "");
    Compact(text, 0, text.size(), "", chars, false);
    return;
  }
  end = std::min(end, text.size());
  begin = std::min(begin, end);
  if (head.size() > begin) {
    text = std::string(head) + text.substr(begin, end - begin);
    begin = head.size();
    end = text.size();
  } else {
    Put(text.data(), head);
  }
  bool drop[256] = {};
  for (char c : chars) drop[static_cast<unsigned char>(c)] = true;
  char* const base = text.data();
  char* w = base + head.size();
  const char* p = base + begin;
  const char* const stop = base + end;
  CompactState state;
  state.closing = closing;
  state.lastDrop = state.lastRemoval = base;
#if defined(__x86_64__) || defined(__i386__)
  if (chars.size() <= kWideChars && (tags || !chars.empty()) && HasPackingInstructions())
    w = CompactBlocksFor(w, p, stop, chars, drop, tags, state);
#endif
  w = CompactBytes(w, p, stop, drop, tags, state);
  text.resize(static_cast<std::size_t>(w - base));
}

void CutStripTagsRemoveChars(std::string& text, std::size_t begin, std::size_t end,
                             std::string_view head, std::string_view chars,
                             std::string_view closing) {
  Compact(text, begin, end, head, chars, true, closing);
}

void RemoveCharsInPlace(std::string& text, std::string_view chars) {
  if (!chars.empty()) Compact(text, 0, text.size(), "", chars, false);
}

void OverwriteAll(std::string& text, std::size_t begin, std::size_t end, std::string_view from,
                  std::string_view to) {
  if (to.size() != from.size()) return;
  end = std::min(end, text.size());
  begin = std::min(begin, end);
  char* const block = text.data() + begin;
  ForEachMatch(block, end - begin, from, [&](std::size_t hit) {
    std::memcpy(block + hit, to.data(), to.size());
    return true;
  });
}

std::string FormatInt(std::string_view format, long long value) {
  std::size_t at = Find(format, "%d");
  if (at == std::string_view::npos) return std::string(format);
  std::string out(format.substr(0, at));
  out += std::to_string(value);
  out.append(format.substr(at + 2));
  return out;
}

std::string FormatString(std::string_view format, std::string_view value) {
  std::size_t at = Find(format, "%s");
  if (at == std::string_view::npos) return std::string(format);
  std::string out(format.substr(0, at));
  out.append(value);
  out.append(format.substr(at + 2));
  return out;
}

}  // namespace ts
