// libs: ts_toplists_logic Qt6::Core
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "toplists/TopListIndex.h"

// A lookup file as found in the data directory: one that opens answers lookups without
// reading outside itself, whatever it holds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ts::toplists;
  static QTemporaryDir dir;
  const QString path = dir.filePath("list.idx");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  TopListIndex index;
  if (!index.Open(path)) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 64; at + 12 <= size; at += 97) index.Lookup(bytes.substr(at, 12));
  index.Lookup("example.com");
  index.Lookup("");
  return 0;
}
