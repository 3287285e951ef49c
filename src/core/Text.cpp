#include "core/Text.h"

#include "core/Scan.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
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

std::string FoldCase(std::string_view text) { return ToQ(text).toCaseFolded().toStdString(); }

// Copies bytes to at; an empty view may have no data at all.
static void Put(char* at, std::string_view bytes) {
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
}

// After this many first bytes less than this far apart on average, memchr gives way.
constexpr std::size_t kMemchrTries = 32;
constexpr std::size_t kMemchrSpacing = 512;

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

// Where the bytes of a block of at most 64 are a or b, a byte at a time.
std::uint64_t TailMask(const char* s, std::size_t size, char a, char b) {
  std::uint64_t mask = 0;
  for (std::size_t k = 0; k < size; ++k) mask |= std::uint64_t{s[k] == a || s[k] == b} << k;
  return mask;
}

#if defined(__x86_64__)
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

// The table that finds the chars with one look-up on each byte's low four bits: entry i is
// the char whose low bits are i, or a byte whose low bits are not i. It takes chars below
// 0x80 whose low bits all differ (the look-up gives 0 for the others), and says whether it
// could.
bool DropLookup(std::string_view chars, std::uint8_t (&table)[16]) {
  for (unsigned i = 0; i < 16; ++i) table[i] = static_cast<std::uint8_t>((i + 1) & 0xF);
  bool used[16] = {};
  for (char c : chars) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || used[byte & 0xF]) return false;
    used[byte & 0xF] = true;
    table[byte & 0xF] = byte;
  }
  return true;
}
#endif

}  // namespace

// The 64-byte passes, built for plain SSE2 (and SSSE3 where the packing needs it) and again
// for AVX2; which set runs is chosen once, from what the processor has.
#if defined(__x86_64__)
#define TS_KERNEL_SET baseline
#define TS_VECTOR_BYTES 16
#define TS_PACKING_TARGET __attribute__((target("ssse3,popcnt")))
#include "core/TextKernels.inc"
#undef TS_KERNEL_SET
#undef TS_VECTOR_BYTES
#undef TS_PACKING_TARGET

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt")
#endif
#define TS_KERNEL_SET avx2
#define TS_VECTOR_BYTES 32
#define TS_PACKING_TARGET
#include "core/TextKernels.inc"
#undef TS_KERNEL_SET
#undef TS_VECTOR_BYTES
#undef TS_PACKING_TARGET
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#else
#define TS_KERNEL_SET baseline
#define TS_VECTOR_BYTES 0
#include "core/TextKernels.inc"
#undef TS_KERNEL_SET
#undef TS_VECTOR_BYTES
#endif

namespace {

// TS_KERNELS=baseline in the environment keeps to the SSE2 forms, so that tests reach them on
// any machine. Packing is SSSE3 and POPCNT, which the baseline's packing pass needs.
enum class Kernels { Baseline, Avx2, Packing };

bool Has(Kernels kernels) {
#if defined(__x86_64__)
  static const bool forced = [] {
    const char* value = std::getenv("TS_KERNELS");
    return value && std::string_view(value) == "baseline";
  }();
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return !forced && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  }();
  static const bool packing = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
  switch (kernels) {
    case Kernels::Avx2: return avx2;
    case Kernels::Packing: return packing;
    case Kernels::Baseline: return true;
  }
#endif
  return kernels == Kernels::Baseline;
}

template <typename OnMatch>
void ForEachMatch(const char* s, std::size_t size, std::string_view needle, OnMatch onMatch) {
#if defined(__x86_64__)
  if (Has(Kernels::Avx2)) return avx2::ForEachMatch(s, size, needle, onMatch);
#endif
  baseline::ForEachMatch(s, size, needle, onMatch);
}

}  // namespace

std::string_view TextKernels() { return Has(Kernels::Avx2) ? "avx2" : "baseline"; }

std::size_t ListPlaces(const char* s, std::size_t size, char a, char b, std::uint32_t offset,
                       std::uint32_t* out) {
#if defined(__x86_64__)
  if (Has(Kernels::Avx2)) return avx2::ListPlaces(s, size, a, b, offset, out);
#endif
  return baseline::ListPlaces(s, size, a, b, offset, out);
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
#if defined(__x86_64__)
  std::uint8_t dropTable[16];
  if ((tags || !chars.empty()) && DropLookup(chars, dropTable)) {
    if (Has(Kernels::Avx2))
      w = avx2::CompactBlocksFor(w, p, stop, dropTable, drop, tags, !chars.empty(), state);
    else if (Has(Kernels::Packing))
      w = baseline::CompactBlocksFor(w, p, stop, dropTable, drop, tags, !chars.empty(), state);
  }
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
