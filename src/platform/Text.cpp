#include "platform/Text.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstring>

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

std::size_t Find(std::string_view text, std::string_view needle, std::size_t from) {
  if (from > text.size()) return std::string_view::npos;
  if (needle.empty()) return from;
  const void* hit = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
             : std::string_view::npos;
}

bool Contains(std::string_view text, std::string_view needle) {
  return Find(text, needle) != std::string_view::npos;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  std::size_t pos = 0;
  std::size_t hit = Find(text, from, 0);
  if (hit == std::string_view::npos) return std::string(text);
  out.reserve(text.size());
  while (hit != std::string_view::npos) {
    out.append(text.data() + pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
    hit = Find(text, from, pos);
  }
  out.append(text.data() + pos, text.size() - pos);
  return out;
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
