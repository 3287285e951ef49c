// libs: ts_linkpop_logic
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "linkpop/LinkParsers.h"

// A downloaded search page: all four parsers in turn, and each alone on the raw text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ts::linkpop;
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  for (const FoundCount& found : ParseLinkCounts(page))
    if (found.engine < 0 || found.engine > 3) __builtin_trap();
  using Parser = std::optional<std::string> (*)(std::string&);
  for (Parser parse : {ParseAltaVistaCount, ParseLycosCount, ParseMSNCount, ParseGoogleCount}) {
    std::string text(page);
    if (auto count = parse(text); count && count->size() > size) __builtin_trap();
    if (text.size() > size) __builtin_trap();
  }
  return 0;
}
