#pragma once
// Text helpers shared by every subsystem. Text is UTF-8 in std::string.
#include <string>
#include <string_view>
#include <vector>

namespace ts {

// White space: space, tab, line feed, vertical tab, form feed, carriage return.
inline bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// Trims any of the given characters at both ends.
std::string TrimChars(std::string_view text, std::string_view chars);

// Case-insensitive comparison that folds case on Unicode, as the desktop does.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLower(std::string_view text);
// A key for hashing: two texts have equal keys exactly when EqualsNoCase holds.
std::string FoldCase(std::string_view text);

// Position of the first occurrence of needle at or after from, or npos.
std::size_t Find(std::string_view text, std::string_view needle, std::size_t from = 0);
bool Contains(std::string_view text, std::string_view needle);
// Replaces every occurrence, left to right, in one pass.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// Appends ReplaceAll(text, from, to) to out, so a copy and a replace are one pass.
void AppendReplaced(std::string& out, std::string_view text, std::string_view from,
                    std::string_view to);
// Removes every occurrence of any of the single characters.
std::string RemoveChars(std::string_view text, std::string_view chars);

// In-place forms for long texts: no new buffer, so no fresh pages to fault in.
void RemoveCharsInPlace(std::string& text, std::string_view chars);
// As ReplaceAll; works in place when to is not longer than from (to must not point into text).
void ReplaceAllInPlace(std::string& text, std::string_view from, std::string_view to);
// text becomes head + ReplaceAll(text[begin, end), from, to): a cut and a replace in one pass,
// in place when head fits before begin and to is not longer than from. When from does not
// occur there, text is left as it was and the result is false: the cut is then the caller's
// to make, with no bytes moved for nothing.
bool CutReplacedInPlace(std::string& text, std::size_t begin, std::size_t end,
                        std::string_view head, std::string_view from, std::string_view to);
void StripTagsInPlace(std::string& text);
// StripTagsInPlace, then RemoveCharsInPlace, in one pass.
void StripTagsRemoveCharsInPlace(std::string& text, std::string_view chars);
// text becomes head + the same of text[begin, end): a cut and the strip in one pass. head
// must not point into text. With closing, a text ending in ">", the result is as if every
// closing had been replaced by nothing between the strip and the chars removal.
void CutStripTagsRemoveChars(std::string& text, std::size_t begin, std::size_t end,
                             std::string_view head, std::string_view chars,
                             std::string_view closing = {});
// Overwrites every occurrence of from in text[begin, end), left to right, by to of the same
// size; nothing moves. A replacement that only shrinks can be written this way as to padded
// with a character a later pass removes, which saves that pass a move of the whole text.
void OverwriteAll(std::string& text, std::size_t begin, std::size_t end, std::string_view from,
                  std::string_view to);

// Which form of the 64-byte text passes this processor runs: "avx2" or "baseline" (SSE2).
// TS_KERNELS=baseline in the environment holds it to the baseline.
std::string_view TextKernels();

// Reads a leading integer as C's atoi/%d does: optional white space, optional sign, digits;
// 0 when there are none. Saturates at the int range instead of overflowing.
int ReadLeadingInt(std::string_view text);
// Strictly an integer: optional blanks, optional sign, at least one digit, optional blanks,
// and within the int range. Used where a field must hold an integer.
bool ParseInt(std::string_view text, int& value);

// Percent-encodes a value for an address's query (RFC 3986): every byte but ASCII letters,
// digits and "-_.~" becomes "%XX", so the value can neither add parameters nor change the path.
std::string EncodeQueryValue(std::string_view value);

// Removes every run from a "<" up to and including the next ">", and everything after a
// "<" that has no ">". Each call starts outside a tag, so it is safe on any thread.
std::string StripTags(std::string_view text);

// printf-style formatting with one %d or %s-free integer: replaces the first "%d".
std::string FormatInt(std::string_view format, long long value);
// Replaces the first "%s" by the value.
std::string FormatString(std::string_view format, std::string_view value);

}  // namespace ts
