#pragma once
// The lookup file of one top-site list: built once per download, then read where a lookup
// needs it, so a lookup reads a few slots and one record and a start reads only the header.
// It is read rather than mapped: mapping a file in the page cache, as one just built is,
// would count 64 KB around every slot looked at as the program's own memory.
//
// The file is derived from the list kept beside it and is not synced to disk: its header
// names the list it was built from (size and modification time), so a file cut short by a
// crash, damaged, or left from another list is found on opening and built again.
//
// Layout (little-endian): a 64-byte header; a hash table of slots, each the upper half of
// the domain's 64-bit XXH3 hash and where its record starts + 1 (0: empty), probed
// linearly; the records in list order, each rank and links (32 bits each), the name's length
// (8 bits) and the name.
#include <QFile>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace ts::toplists {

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

  // Opens the file and checks that its header and sizes agree; false, with error, when it
  // is missing, damaged or of another format (the index is then closed).
  bool Open(const QString& path, QString* error = nullptr);
  void Close();
  bool IsOpen() const { return m_file.isOpen(); }

  std::int64_t DownloadedAtMs() const { return m_downloadedAtMs; }
  // The list file this one was built from.
  ListIdentity Source() const { return m_source; }
  std::uint32_t Domains() const { return m_distinct; }
  // The largest rank in the list: a site outside it ranks below this.
  std::uint32_t LastRank() const { return m_lastRank; }
  // The row of exactly this list-form domain; none also when the file cannot be read or
  // does not agree with itself.
  std::optional<ListRow> Lookup(std::string_view domain) const;

 private:
  // All size bytes at offset, or false on an error or a short read.
  bool ReadAt(std::uint64_t offset, void* into, std::size_t size) const;

  QFile m_file;
  std::uint32_t m_slotCount = 0;
  std::uint64_t m_recordsSize = 0;
  std::uint32_t m_distinct = 0;
  std::uint32_t m_lastRank = 0;
  std::int64_t m_downloadedAtMs = 0;
  ListIdentity m_source;
};

}  // namespace ts::toplists
