#pragma once
// The text passes written a byte or a match at a time with the standard library: the
// references the fuzz targets and the word-for-word rules (PlainRules.h) are built on.
#include <algorithm>
#include <string>
#include <string_view>

namespace ts::plain {

inline std::string StripTags(std::string_view in) {
  std::string out;
  bool inTag = false;
  for (char c : in) {
    if (inTag)
      inTag = c != '>';
    else if (c == '<')
      inTag = true;
    else
      out += c;
  }
  return out;
}

inline std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

inline std::string RemoveChars(std::string text, std::string_view chars) {
  std::erase_if(text, [chars](char c) { return chars.find(c) != std::string_view::npos; });
  return text;
}

}  // namespace ts::plain
