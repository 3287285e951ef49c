#include "toplists/TopListIndex.h"

#include <fcntl.h>
#include <unistd.h>
#include <xxhash.h>

#include <QIODevice>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace ts::toplists {

namespace {

// The file is written and read in the machine's order, which must be little-endian.
static_assert(std::endian::native == std::endian::little);

constexpr char kMagic[8] = {'T', 'S', 'L', 'I', 'D', 'X', '4', '\n'};
constexpr std::uint64_t kHeaderSize = 64;
constexpr std::uint64_t kSlotSize = 8;
constexpr std::size_t kRecordHead = 9;  // rank, links, name length
constexpr std::size_t kMaxName = 255;
// Slots read at once: a probe rarely runs past its home slot's neighbours.
constexpr std::uint32_t kSlotRun = 8;

struct Header {
  char magic[8];
  std::uint32_t slotCount;
  std::uint32_t distinct;
  std::int64_t downloadedAtMs;
  std::uint64_t recordsSize;
  std::uint32_t lastRank;
  std::uint32_t padding;
  std::uint64_t sourceSize;
  std::int64_t sourceModifiedNs;
  char unused[8];
};
static_assert(sizeof(Header) == kHeaderSize);

// XXH3's output is fixed by its specification, so a file outlives the program that wrote it
// (the standard library's hash may change with it).
std::uint64_t HashOf(std::string_view text) { return XXH3_64bits(text.data(), text.size()); }

std::uint32_t ReadU32(const void* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Two slots for every three in use keeps probes short.
std::uint32_t SlotCountFor(std::size_t rows) {
  return static_cast<std::uint32_t>(rows + rows / 2 + 8);
}

// The home slot of a hash: its lower half scaled onto the table, without a division.
std::uint32_t HomeSlot(std::uint64_t hash, std::uint32_t slotCount) {
  return static_cast<std::uint32_t>((std::uint64_t{static_cast<std::uint32_t>(hash)} * slotCount) >>
                                    32);
}

std::string_view NameAt(const char* records, std::uint32_t start) {
  return {records + start + kRecordHead, static_cast<unsigned char>(records[start + 8])};
}

}  // namespace

IndexBuilder::IndexBuilder(std::size_t expectedRows) {
  // A row takes its head and about twenty characters of name.
  m_records.reserve(expectedRows * (kRecordHead + 20));
  m_starts.reserve(expectedRows);
  m_hashes.reserve(expectedRows);
}

void IndexBuilder::Add(std::string_view domain, ListRow row) {
  if (domain.size() > kMaxName) return;
  m_starts.push_back(static_cast<std::uint32_t>(m_records.size()));
  m_hashes.push_back(HashOf(domain));
  char head[kRecordHead];
  std::memcpy(head, &row.rank, 4);
  std::memcpy(head + 4, &row.links, 4);
  head[8] = static_cast<char>(domain.size());
  m_lastRank = std::max(m_lastRank, row.rank);
  m_records.append(head, kRecordHead);
  m_records.append(domain);
}

bool IndexBuilder::WriteTo(QIODevice& device, std::int64_t downloadedAtMs,
                           const ListIdentity& source, std::size_t* distinct) const {
  const std::uint32_t slotCount = SlotCountFor(m_starts.size());
  std::vector<std::uint32_t> table(std::size_t{slotCount} * 2, 0);
  // Rows go in by the order of their home slots, so the part of the table being filled stays
  // in the cache: a counting sort on the top bits of the slot hash, stable, so that a domain's
  // first row still comes first.
  struct Entry {
    std::uint32_t slotHash;
    std::uint32_t tag;
    std::uint32_t start;
  };
  constexpr int kBucketBits = 12;
  auto bucketOf = [this](std::size_t i) {
    return static_cast<std::uint32_t>(m_hashes[i]) >> (32 - kBucketBits);
  };
  std::vector<std::uint32_t> next((1u << kBucketBits) + 1, 0);
  for (std::size_t i = 0; i < m_starts.size(); ++i) ++next[bucketOf(i) + 1];
  for (std::size_t b = 1; b < next.size(); ++b) next[b] += next[b - 1];
  std::vector<Entry> order(m_starts.size());
  for (std::size_t i = 0; i < m_starts.size(); ++i)
    order[next[bucketOf(i)]++] = {static_cast<std::uint32_t>(m_hashes[i]),
                                  static_cast<std::uint32_t>(m_hashes[i] >> 32), m_starts[i]};

  std::uint32_t used = 0;
  for (const Entry& entry : order) {
    std::uint32_t at = HomeSlot(entry.slotHash, slotCount);
    bool duplicate = false;
    for (; table[2 * at + 1] != 0; at = at + 1 == slotCount ? 0 : at + 1) {
      if (table[2 * at] == entry.tag && NameAt(m_records.data(), entry.start) ==
                                            NameAt(m_records.data(), table[2 * at + 1] - 1)) {
        duplicate = true;
        break;
      }
    }
    if (duplicate) continue;
    table[2 * at] = entry.tag;
    table[2 * at + 1] = entry.start + 1;
    ++used;
  }

  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.slotCount = slotCount;
  header.distinct = used;
  header.downloadedAtMs = downloadedAtMs;
  header.recordsSize = m_records.size();
  header.lastRank = m_lastRank;
  header.sourceSize = source.size;
  header.sourceModifiedNs = source.modifiedNs;
  if (distinct) *distinct = used;

  auto write = [&device](const void* data, std::uint64_t size) {
    return device.write(static_cast<const char*>(data), static_cast<qint64>(size)) ==
           static_cast<qint64>(size);
  };
  return write(&header, sizeof header) && write(table.data(), table.size() * 4) &&
         write(m_records.data(), m_records.size());
}

bool TopListIndex::Open(const QString& path, QString* error) {
  Close();
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    Close();
    return false;
  };
  m_file.setFileName(path);
  if (!m_file.open(QIODevice::ReadOnly)) return fail(m_file.errorString());
  const auto size = static_cast<std::uint64_t>(m_file.size());
  if (size < kHeaderSize) return fail(QStringLiteral("the file is too short"));
  Header header;
  if (!ReadAt(0, &header, sizeof header)) return fail(QStringLiteral("the file cannot be read"));
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0)
    return fail(QStringLiteral("the file is not a list index"));
  const std::uint64_t expected =
      kHeaderSize + std::uint64_t{header.slotCount} * kSlotSize + header.recordsSize;
  if (header.slotCount == 0 || header.distinct >= header.slotCount || expected != size ||
      header.recordsSize < std::uint64_t{header.distinct} * kRecordHead)
    return fail(QStringLiteral("the file is damaged"));
  // Lookups land anywhere in the file: read only what is asked for, not what follows it.
  ::posix_fadvise(m_file.handle(), 0, 0, POSIX_FADV_RANDOM);
  m_slotCount = header.slotCount;
  m_recordsSize = header.recordsSize;
  m_distinct = header.distinct;
  m_lastRank = header.lastRank;
  m_downloadedAtMs = header.downloadedAtMs;
  m_source = {header.sourceSize, header.sourceModifiedNs};
  return true;
}

void TopListIndex::Close() {
  m_file.close();
  m_slotCount = 0;
  m_recordsSize = 0;
  m_distinct = 0;
  m_lastRank = 0;
  m_downloadedAtMs = 0;
  m_source = {};
}

bool TopListIndex::ReadAt(std::uint64_t offset, void* into, std::size_t size) const {
  auto* to = static_cast<char*>(into);
  while (size > 0) {
    const ssize_t got = ::pread(m_file.handle(), to, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    to += got;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

std::optional<ListRow> TopListIndex::Lookup(std::string_view domain) const {
  if (!IsOpen()) return std::nullopt;
  const std::uint64_t recordsAt = kHeaderSize + std::uint64_t{m_slotCount} * kSlotSize;

  const std::uint64_t hash = HashOf(domain);
  const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
  std::uint32_t at = HomeSlot(hash, m_slotCount);
  unsigned char run[kSlotRun * kSlotSize];
  std::uint32_t inRun = 0;
  std::uint32_t next = 0;
  // The table is never full, so an empty slot ends every probe; the count bounds a damaged
  // file all the same.
  for (std::uint32_t probes = 0; probes < m_slotCount; ++probes) {
    if (next == inRun) {
      // A run stops at the table's end; the probe goes on from its first slot.
      inRun = std::min(kSlotRun, m_slotCount - at);
      next = 0;
      if (!ReadAt(kHeaderSize + std::uint64_t{at} * kSlotSize, run, inRun * kSlotSize))
        return std::nullopt;
    }
    const unsigned char* slot = run + std::size_t{next} * kSlotSize;
    ++next;
    at = at + 1 == m_slotCount ? 0 : at + 1;
    const std::uint32_t start = ReadU32(slot + 4);
    if (start == 0) return std::nullopt;
    if (ReadU32(slot) != tag) continue;
    const std::uint64_t offset = start - 1;
    if (offset + kRecordHead > m_recordsSize) return std::nullopt;
    // The longest record there can be, or what is left of the file.
    char record[kRecordHead + kMaxName];
    const std::size_t length =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof record, m_recordsSize - offset));
    if (!ReadAt(recordsAt + offset, record, length)) return std::nullopt;
    const std::string_view name = NameAt(record, 0);
    if (kRecordHead + name.size() > length) return std::nullopt;
    if (domain != name) continue;
    return ListRow{ReadU32(record), ReadU32(record + 4)};
  }
  return std::nullopt;
}

}  // namespace ts::toplists
