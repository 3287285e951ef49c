#include "sitepop/TopListIndex.h"

#include <QIODevice>
#include <bit>
#include <cstring>

namespace ts::sitepop {

namespace {

// The file is written and read in the machine's order, which must be little-endian.
static_assert(std::endian::native == std::endian::little);

constexpr char kMagic[8] = {'T', 'S', 'L', 'I', 'D', 'X', '1', '\n'};
constexpr std::uint64_t kHeaderSize = 64;
constexpr std::uint64_t kSlotSize = 8;
constexpr std::uint64_t kRowSize = 16;

struct Header {
  char magic[8];
  std::uint32_t slotCount;
  std::uint32_t rows;
  std::uint32_t distinct;
  std::uint32_t reserved;
  std::int64_t downloadedAtMs;
  std::uint64_t namesSize;
  char unused[24];
};
static_assert(sizeof(Header) == kHeaderSize);

// Fixed here, not taken from the standard library, because the file outlives the program
// that wrote it.
std::uint64_t HashOf(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::uint32_t ReadU32(const unsigned char* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// At most half the slots in use, so probes stay short.
std::uint32_t SlotCountFor(std::size_t rows) {
  return std::bit_ceil(static_cast<std::uint32_t>(std::max<std::size_t>(rows * 2, 8)));
}

}  // namespace

void IndexBuilder::Add(std::string_view domain, ListRow row) {
  rows_.push_back({row, static_cast<std::uint32_t>(names_.size()),
                   static_cast<std::uint32_t>(domain.size())});
  names_.append(domain);
  hashes_.push_back(HashOf(domain));
}

bool IndexBuilder::WriteTo(QIODevice& device, std::int64_t downloadedAtMs,
                           std::size_t* distinct) const {
  const std::uint32_t slotCount = SlotCountFor(rows_.size());
  const std::uint32_t mask = slotCount - 1;
  std::vector<std::uint32_t> table(std::size_t{slotCount} * 2, 0);
  std::uint32_t used = 0;
  for (std::uint32_t i = 0; i < rows_.size(); ++i) {
    const std::uint32_t tag = static_cast<std::uint32_t>(hashes_[i] >> 32);
    const std::string_view name(names_.data() + rows_[i].nameOffset, rows_[i].nameLength);
    std::uint32_t at = static_cast<std::uint32_t>(hashes_[i]) & mask;
    bool duplicate = false;
    for (; table[2 * at + 1] != 0; at = (at + 1) & mask) {
      const Row& other = rows_[table[2 * at + 1] - 1];
      if (table[2 * at] == tag &&
          name == std::string_view(names_.data() + other.nameOffset, other.nameLength)) {
        duplicate = true;
        break;
      }
    }
    if (duplicate) continue;
    table[2 * at] = tag;
    table[2 * at + 1] = i + 1;
    ++used;
  }

  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.slotCount = slotCount;
  header.rows = static_cast<std::uint32_t>(rows_.size());
  header.distinct = used;
  header.downloadedAtMs = downloadedAtMs;
  header.namesSize = names_.size();
  if (distinct) *distinct = used;

  auto write = [&device](const void* data, std::uint64_t size) {
    return device.write(static_cast<const char*>(data), static_cast<qint64>(size)) ==
           static_cast<qint64>(size);
  };
  static_assert(sizeof(Row) == kRowSize);
  return write(&header, sizeof header) && write(table.data(), table.size() * 4) &&
         write(rows_.data(), rows_.size() * kRowSize) && write(names_.data(), names_.size());
}

bool TopListIndex::Open(const QString& path, QString* error) {
  Close();
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    Close();
    return false;
  };
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly)) return fail(file_.errorString());
  const auto size = static_cast<std::uint64_t>(file_.size());
  if (size < kHeaderSize) return fail(QStringLiteral("the file is too short"));
  data_ = file_.map(0, file_.size());
  if (!data_) return fail(file_.errorString());
  size_ = size;
  Header header;
  std::memcpy(&header, data_, sizeof header);
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0)
    return fail(QStringLiteral("the file is not a list index"));
  const std::uint64_t expected = kHeaderSize + std::uint64_t{header.slotCount} * kSlotSize +
                                 std::uint64_t{header.rows} * kRowSize + header.namesSize;
  if (!std::has_single_bit(header.slotCount) || header.distinct > header.rows ||
      header.rows >= header.slotCount || expected != size)
    return fail(QStringLiteral("the file is damaged"));
  return true;
}

void TopListIndex::Close() {
  if (data_) file_.unmap(const_cast<unsigned char*>(data_));
  data_ = nullptr;
  size_ = 0;
  file_.close();
}

std::int64_t TopListIndex::DownloadedAtMs() const {
  if (!data_) return 0;
  std::int64_t value;
  std::memcpy(&value, data_ + offsetof(Header, downloadedAtMs), sizeof value);
  return value;
}

std::uint32_t TopListIndex::Domains() const {
  return data_ ? ReadU32(data_ + offsetof(Header, distinct)) : 0;
}

std::optional<ListRow> TopListIndex::Lookup(std::string_view domain) const {
  if (!data_) return std::nullopt;
  const std::uint32_t slotCount = ReadU32(data_ + offsetof(Header, slotCount));
  const std::uint32_t rowCount = ReadU32(data_ + offsetof(Header, rows));
  const unsigned char* table = data_ + kHeaderSize;
  const unsigned char* rows = table + std::uint64_t{slotCount} * kSlotSize;
  const unsigned char* names = rows + std::uint64_t{rowCount} * kRowSize;
  const std::uint64_t namesSize = size_ - static_cast<std::uint64_t>(names - data_);

  const std::uint64_t hash = HashOf(domain);
  const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
  const std::uint32_t mask = slotCount - 1;
  // The table is never full, so an empty slot always ends the probe; the count bounds a
  // damaged file all the same.
  std::uint32_t at = static_cast<std::uint32_t>(hash) & mask;
  for (std::uint32_t probes = 0; probes < slotCount; ++probes, at = (at + 1) & mask) {
    const unsigned char* slot = table + std::uint64_t{at} * kSlotSize;
    const std::uint32_t row = ReadU32(slot + 4);
    if (row == 0 || row > rowCount) return std::nullopt;
    if (ReadU32(slot) != tag) continue;
    const unsigned char* entry = rows + std::uint64_t{row - 1} * kRowSize;
    const std::uint64_t offset = ReadU32(entry + 8);
    const std::uint64_t length = ReadU32(entry + 12);
    if (offset + length > namesSize) return std::nullopt;
    if (domain != std::string_view(reinterpret_cast<const char*>(names + offset), length))
      continue;
    return ListRow{ReadU32(entry), ReadU32(entry + 4)};
  }
  return std::nullopt;
}

}  // namespace ts::sitepop
