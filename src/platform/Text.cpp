#include "platform/Text.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ts {

// Up to this many characters to remove, RemoveChars uses one memchr stream per character.
static constexpr std::size_t kFewChars = 4;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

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

#if defined(__SSE2__)
// Sixteen places at a time: a place is a candidate when both the needle's first and last
// bytes are where they belong, so short markers that start with a common byte such as "<"
// are checked only where they can match (memmem looks at far more places).
static const char* FindWide(const char* s, std::size_t size, std::string_view needle) {
  const std::size_t n = needle.size();
  const __m128i first = _mm_set1_epi8(needle.front());
  const __m128i last = _mm_set1_epi8(needle.back());
  std::size_t i = 0;
  for (; i + n - 1 + 16 <= size; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + n - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    for (; mask; mask &= mask - 1) {
      const char* at = s + i + static_cast<unsigned>(__builtin_ctz(mask));
      std::size_t k = 1;
      while (k + 1 < n && at[k] == needle[k]) ++k;
      if (k + 1 >= n) return at;
    }
  }
  return static_cast<const char*>(memmem(s + i, size - i, needle.data(), n));
}
#endif

std::size_t Find(std::string_view text, std::string_view needle, std::size_t from) {
  if (from > text.size()) return std::string_view::npos;
  if (needle.empty()) return from;
  const char* const s = text.data() + from;
  const std::size_t size = text.size() - from;
  const void* hit = nullptr;
  if (needle.size() == 1) {
    hit = std::memchr(s, needle.front(), size);
  } else if (needle.size() <= size) {
#if defined(__SSE2__)
    hit = FindWide(s, size, needle);
#else
    hit = memmem(s, size, needle.data(), needle.size());
#endif
  }
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
             : std::string_view::npos;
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
  if (from.empty()) {
    out.append(text);
    return;
  }
  out.reserve(out.size() + text.size());
  std::size_t pos = 0;
  for (std::size_t hit = Find(text, from, 0); hit != std::string_view::npos;
       hit = Find(text, from, pos)) {
    out.append(text.data() + pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.data() + pos, text.size() - pos);
}

std::string RemoveChars(std::string_view text, std::string_view chars) {
  std::string out(text);
  RemoveCharsInPlace(out, chars);
  return out;
}

// A few characters: jump from one to the next with memchr, which is far faster than
// looking at every byte when they are sparse.
static void RemoveFewChars(std::string& text, std::string_view chars) {
  char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* next[kFewChars];
  const auto find = [end](const char* from, char c) {
    const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return hit ? static_cast<const char*>(hit) : end;
  };
  for (std::size_t i = 0; i < chars.size(); ++i) next[i] = find(begin, chars[i]);
  const char* p = begin;
  char* w = begin;
  for (;;) {
    const char* hit = end;
    for (std::size_t i = 0; i < chars.size(); ++i) hit = std::min(hit, next[i]);
    if (hit == end) break;
    std::memmove(w, p, static_cast<std::size_t>(hit - p));
    w += hit - p;
    p = hit + 1;
    for (std::size_t i = 0; i < chars.size(); ++i)
      if (next[i] == hit) next[i] = find(p, chars[i]);
  }
  std::memmove(w, p, static_cast<std::size_t>(end - p));
  w += end - p;
  text.resize(static_cast<std::size_t>(w - begin));
}

void RemoveCharsInPlace(std::string& text, std::string_view chars) {
  if (chars.empty()) return;
  if (chars.size() <= kFewChars) return RemoveFewChars(text, chars);
  // One table look-up per byte instead of a search of the list.
  bool drop[256] = {};
  for (char c : chars) drop[static_cast<unsigned char>(c)] = true;
  char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  while (p < end && !drop[static_cast<unsigned char>(*p)]) ++p;
  char* w = begin + (p - begin);
  for (; p < end; ++p) {
    *w = *p;
    w += !drop[static_cast<unsigned char>(*p)];
  }
  text.resize(static_cast<std::size_t>(w - begin));
}

void ReplaceAllInPlace(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  if (to.size() > from.size()) {
    text = ReplaceAll(text, from, to);
    return;
  }
  std::size_t hit = Find(text, from, 0);
  if (hit == std::string_view::npos) return;
  // The write position never passes the read position, so searches see the original bytes.
  char* const base = text.data();
  std::size_t write = hit;
  std::size_t pos = hit;
  while (hit != std::string_view::npos) {
    std::memmove(base + write, base + pos, hit - pos);
    write += hit - pos;
    std::memcpy(base + write, to.data(), to.size());
    write += to.size();
    pos = hit + from.size();
    hit = Find(text, from, pos);
  }
  std::memmove(base + write, base + pos, text.size() - pos);
  write += text.size() - pos;
  text.resize(write);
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

void StripTagsInPlace(std::string& text) {
  char* const base = text.data();
  char* w = base;
  const char* p = base;
  const char* const end = base + text.size();
  while (p < end) {
    const char* open = static_cast<const char*>(std::memchr(p, '<', end - p));
    if (!open) {
      std::memmove(w, p, end - p);
      w += end - p;
      break;
    }
    std::memmove(w, p, open - p);
    w += open - p;
    const char* close = static_cast<const char*>(std::memchr(open + 1, '>', end - open - 1));
    if (!close) break;  // an unclosed tag swallows the rest
    p = close + 1;
  }
  text.resize(static_cast<std::size_t>(w - base));
}

#if defined(__SSE2__)
// Moves a kept run down to w. With at least 16 bytes between them, whole 16-byte blocks are
// safe: what they write past the run lies below the run's end, which is already read.
static char* MoveRun(char* w, const char* from, const char* to, const char* end) {
  const std::size_t size = static_cast<std::size_t>(to - from);
  if (w == from) return w + size;
  if (from - w >= 16 && static_cast<std::size_t>(end - from) >= ((size + 15) & ~std::size_t{15})) {
    for (std::size_t i = 0; i < size; i += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
  } else {
    std::memmove(w, from, size);
  }
  return w + size;
}
#endif

void StripTagsRemoveCharsInPlace(std::string& text, std::string_view chars) {
#if defined(__SSE2__)
  constexpr std::size_t kMaxChars = 3;
  if (chars.size() <= kMaxChars && chars.find_first_of("<>") == std::string_view::npos) {
    bool drop[256] = {};
    for (char c : chars) drop[static_cast<unsigned char>(c)] = true;
    // Unused slots repeat "<", which ends a run anyway.
    __m128i dropped[kMaxChars];
    for (std::size_t i = 0; i < kMaxChars; ++i)
      dropped[i] = _mm_set1_epi8(i < chars.size() ? chars[i] : '<');
    const __m128i open = _mm_set1_epi8('<');
    const __m128i close = _mm_set1_epi8('>');
    char* const base = text.data();
    const char* const end = base + text.size();
    char* w = base;
    const char* run = base;  // start of the kept run, outside a tag
    bool inTag = false;
    const char* p = base;
    // Sixteen bytes at a time: the masks say where runs and tags end.
    for (; end - p >= 16; p += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const unsigned opens = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, open)));
      const unsigned closes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, close)));
      __m128i drops = _mm_cmpeq_epi8(chunk, dropped[0]);
      for (std::size_t i = 1; i < kMaxChars; ++i) drops = _mm_or_si128(drops, _mm_cmpeq_epi8(chunk, dropped[i]));
      const unsigned stops = opens | static_cast<unsigned>(_mm_movemask_epi8(drops));
      unsigned from = 0;
      for (;;) {
        const unsigned pending = (inTag ? closes : stops) >> from << from;
        if (!pending) break;
        const unsigned bit = static_cast<unsigned>(__builtin_ctz(pending));
        if (inTag) {
          inTag = false;
        } else {
          w = MoveRun(w, run, p + bit, end);
          inTag = (opens >> bit) & 1u;
        }
        run = p + bit + 1;
        from = bit + 1;
        if (from == 16) break;
      }
    }
    for (; p < end; ++p) {
      const char c = *p;
      if (inTag) {
        if (c == '>') {
          inTag = false;
          run = p + 1;
        }
      } else if (c == '<' || drop[static_cast<unsigned char>(c)]) {
        w = MoveRun(w, run, p, end);
        inTag = c == '<';
        run = p + 1;
      }
    }
    if (!inTag) w = MoveRun(w, run, end, end);  // an unclosed tag swallows the rest
    text.resize(static_cast<std::size_t>(w - base));
    return;
  }
#endif
  StripTagsInPlace(text);
  RemoveCharsInPlace(text, chars);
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
