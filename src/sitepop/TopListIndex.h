#pragma once
// The lookup file of one top-site list: built once per download, then memory-mapped, so a
// lookup reads a few pages of it and a start reads none.
//
// The file is derived from the list kept beside it and is not synced to disk: its header
// names the list it was built from (size and modification time), so a file cut short by a
// crash, damaged, or left from another list is found on opening and built again.
//
// Layout (little-endian): a 64-byte header; a hash table of slots, each the upper half of
// the domain's 64-bit XXH3 hash and where its record starts + 1 (0: empty), probed
// linearly; the records in list order, each rank and links (32 bits each), the name's length
// (8 bits) and the name. A lookup thus reads one slot and one record.
#include <QFile>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace ts::sitepop {

struct ListRow {
  std::uint32_t rank = 0;
  std::uint32_t links = 0;  // Majestic's referring subnets; 0 in the Tranco list
};

// Which list file a lookup file was built from.
struct ListIdentity {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const ListIdentity&) const = default;
};

// Collects a list's rows, then writes its lookup file.
class IndexBuilder {
 public:
  // expectedRows only saves regrowing the storage.
  explicit IndexBuilder(std::size_t expectedRows = 0);
  // domain must already be in list form. A domain added twice keeps its first row, which
  // in a ranked list is the better one.
  void Add(std::string_view domain, ListRow row);
  // Writes the file; the number of distinct domains goes to distinct. False when the
  // device fails.
  bool WriteTo(QIODevice& device, std::int64_t downloadedAtMs, const ListIdentity& source = {},
               std::size_t* distinct = nullptr) const;

  std::size_t Rows() const { return m_starts.size(); }

 private:
  std::string m_records;
  std::vector<std::uint32_t> m_starts;
  std::vector<std::uint64_t> m_hashes;
  std::uint32_t m_lastRank = 0;
};

class TopListIndex {
 public:
  TopListIndex() = default;
  TopListIndex(const TopListIndex&) = delete;
  TopListIndex& operator=(const TopListIndex&) = delete;

  // Maps the file and checks that its header and sizes agree; false, with error, when it
  // is missing, damaged or of another format (the index is then closed).
  bool Open(const QString& path, QString* error = nullptr);
  void Close();
  bool IsOpen() const { return m_data != nullptr; }

  std::int64_t DownloadedAtMs() const;
  // The list file this one was built from.
  ListIdentity Source() const;
  std::uint32_t Domains() const;
  // The largest rank in the list: a site outside it ranks below this.
  std::uint32_t LastRank() const;
  // The row of exactly this list-form domain.
  std::optional<ListRow> Lookup(std::string_view domain) const;

 private:
  QFile m_file;
  const unsigned char* m_data = nullptr;
  std::uint64_t m_size = 0;
};

}  // namespace ts::sitepop
