#pragma once
// Text helpers shared by every subsystem. Text is UTF-8 in std::string.
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace ts::core {

// The program's UTF-8 text as Qt text, for widgets and signals.
inline QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// White space: space, tab, line feed, vertical tab, form feed, carriage return.
inline bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// Trim as a view into text, for a caller that copies only what it keeps.
std::string_view TrimView(std::string_view text);
// Trims any of the given characters at both ends; a view into text.
std::string_view TrimChars(std::string_view text, std::string_view chars);

// The longest start of text of at most maxBytes bytes that ends on a character boundary, so
// a cut never leaves half a UTF-8 sequence.
std::string_view CutAtCharacter(std::string_view text, std::size_t maxBytes);

// Case-insensitive comparison that folds case on Unicode, as the desktop does.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLower(std::string_view text);
// A key for hashing: two texts have equal keys exactly when EqualsNoCase holds.
std::string FoldCase(std::string_view text);

// Position of the first occurrence of needle at or after from, or npos.
inline std::size_t Find(std::string_view text, std::string_view needle, std::size_t from = 0) {
  return text.find(needle, from);
}
inline bool Contains(std::string_view text, std::string_view needle) {
  return text.find(needle) != std::string_view::npos;
}
// Replaces every occurrence of from by to, left to right, in one pass over the text.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// Removes every occurrence of any of the single characters.
std::string RemoveChars(std::string_view text, std::string_view chars);
// Removes every run from a "<" up to and including the next ">", and everything after a
// "<" that has no ">". Each call starts outside a tag, so it is safe on any thread.
std::string StripTags(std::string_view text);

// Reads a leading integer as C's atoi/%d does: optional white space, optional sign, digits;
// 0 when there are none. Saturates at the int range instead of overflowing.
int ReadLeadingInt(std::string_view text);
// Strictly an integer: optional blanks, optional sign, at least one digit, optional blanks,
// and within the int range. Used where a field must hold an integer.
bool ParseInt(std::string_view text, int& value);

// Percent-encodes a value for an address's query (RFC 3986): every byte but ASCII letters,
// digits and "-_.~" becomes "%XX", so the value can neither add parameters nor change the path.
std::string EncodeQueryValue(std::string_view value);

// printf-style formatting with one %d or %s-free integer: replaces the first "%d".
std::string FormatInt(std::string_view format, long long value);
// Replaces the first "%s" by the value.
std::string FormatString(std::string_view format, std::string_view value);

}  // namespace ts::core
