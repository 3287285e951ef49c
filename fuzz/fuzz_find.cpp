// libs:
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Text.h"

// The fast searcher and the one-pass replacement must agree with the plain library versions
// on any text and needle: the first byte of the input says how long the needle is.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t needleSize = 1 + data[0] % 24;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (rest.size() < needleSize) return 0;
  const std::string_view needle = rest.substr(0, needleSize);
  const std::string_view text = rest.substr(needleSize);
  for (std::size_t from = 0; from <= text.size(); from += 1 + text.size() / 7) {
    if (ts::Find(text, needle, from) != text.find(needle, from)) __builtin_trap();
  }
  std::string expected;
  std::size_t pos = 0;
  for (std::size_t hit = text.find(needle); hit != std::string_view::npos;
       hit = text.find(needle, pos)) {
    expected.append(text.substr(pos, hit - pos)).append("|");
    pos = hit + needle.size();
  }
  expected.append(text.substr(pos));
  if (ts::ReplaceAll(text, needle, "|") != expected) __builtin_trap();
  // The same replacement in place, and as an overwrite of the same size.
  std::string inPlace(text);
  ts::ReplaceAllInPlace(inPlace, needle, "|");
  if (inPlace != expected) __builtin_trap();
  std::string overwritten(text);
  const std::string same(needle.size(), '|');
  ts::OverwriteAll(overwritten, 0, overwritten.size(), needle, same);
  std::string expectedSame;
  pos = 0;
  for (std::size_t hit = text.find(needle); hit != std::string_view::npos;
       hit = text.find(needle, pos)) {
    expectedSame.append(text.substr(pos, hit - pos)).append(same);
    pos = hit + needle.size();
  }
  expectedSame.append(text.substr(pos));
  if (overwritten != expectedSame) __builtin_trap();
  return 0;
}
