// libs: ts_toplists_logic Qt6::Core
#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "toplists/TopListReader.h"

// The text of a top-site list, Tranco's or Majestic's (first byte), in pieces of a size the
// second byte gives: a refusal always says why, and whatever is read writes a lookup file
// that opens as a whole.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ts::toplists;
  if (size < 2) return 0;
  const TopList list = data[0] & 1 ? TopList::Majestic : TopList::Tranco;
  const std::size_t piece = data[1] ? data[1] : size;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  IndexBuilder builder;
  ListReader reader(list, builder);
  bool ok = true;
  for (std::size_t at = 0; ok && at < text.size(); at += piece)
    ok = reader.Feed(text.substr(at, piece));
  ok = ok && reader.Finish(0);
  if (ok != reader.Error().empty()) __builtin_trap();
  if (reader.BadRows() > reader.Rows() || builder.Rows() > reader.Rows()) __builtin_trap();
  QBuffer file;
  file.open(QIODevice::WriteOnly);
  std::size_t distinct = 0;
  if (!builder.WriteTo(file, 0, {}, &distinct) || distinct > builder.Rows()) __builtin_trap();
  return 0;
}
