// libs:
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Text.h"

namespace {

// The passes the one-pass strip stands for, a byte or a match at a time.
std::string StripTagsSlowly(std::string_view in) {
  std::string out;
  bool inTag = false;
  for (char c : in) {
    if (inTag) inTag = c != '>';
    else if (c == '<') inTag = true;
    else out += c;
  }
  return out;
}

std::string Slowly(std::string_view in, std::string_view closing, std::string_view chars) {
  std::string text = StripTagsSlowly(in);
  if (!closing.empty())
    for (std::size_t at = text.find(closing); at != std::string::npos; at = text.find(closing, at))
      text.erase(at, closing.size());
  std::string out;
  for (char c : text)
    if (chars.find(c) == std::string_view::npos) out += c;
  return out;
}

}  // namespace

// The first byte picks where the cut begins; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (ts::StripTags(text) != StripTagsSlowly(text)) __builtin_trap();
  const std::size_t begin = std::min<std::size_t>(data[0], text.size());
  for (const std::string_view closing : {std::string_view(), std::string_view("for now -LSK -->"),
                                         std::string_view("-->"), std::string_view("a>a>")}) {
    std::string fast(text);
    ts::CutStripTagsRemoveChars(fast, begin, text.size(), "-|", "\n\r\t", closing);
    if (fast != "-|" + Slowly(text.substr(begin), closing, "\n\r\t")) __builtin_trap();
  }
  return 0;
}
