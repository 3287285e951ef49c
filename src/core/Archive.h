#pragma once
// The binary form in which the data files store numbers and strings: little-endian integers
// and length-prefixed strings (one byte below 255; 0xFF + u16 below 65534; 0xFF 0xFFFF + u32
// above). A reader also accepts the wide form 0xFF 0xFFFE + length in UTF-16 units.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/FileIo.h"

namespace ts::core {

// The message the user sees when a data file ends before what it announces.
inline constexpr const char* kArchiveEndOfFileMessage =
    "An attempt was made to access an unnamed file past its end.";
// ... and when it holds more strings than a file of its size can stand for.
inline constexpr const char* kArchiveTooLargeMessage =
    "The file is damaged: it holds more entries than a file of its size can.";

class ArchiveError : public std::runtime_error {
 public:
  ArchiveError() : std::runtime_error(kArchiveEndOfFileMessage) {}
  explicit ArchiveError(const char* message) : std::runtime_error(message) {}
};

class ArchiveWriter {
 public:
  void WriteU16(std::uint16_t value);
  void WriteU32(std::uint32_t value);
  void WriteString(std::string_view text);
  const std::string& Bytes() const { return m_bytes; }
  std::string Take() { return std::move(m_bytes); }

 private:
  std::string m_bytes;
};

// Reads from a byte buffer; every read past the end throws ArchiveError, and a length that
// claims more bytes than remain throws before anything is allocated. The strings read may
// take at most a LoadBudget of the buffer's size; one more throws.
class ArchiveReader {
 public:
  explicit ArchiveReader(std::string_view bytes) : m_bytes(bytes), m_budget(bytes.size()) {}
  std::uint8_t ReadU8();
  std::uint16_t ReadU16();
  std::uint32_t ReadU32();
  std::string ReadString();
  bool AtEnd() const { return m_pos == m_bytes.size(); }
  std::size_t Remaining() const { return m_bytes.size() - m_pos; }

 private:
  std::uint32_t ReadLength();
  std::string_view m_bytes;
  std::size_t m_pos = 0;
  LoadBudget m_budget;
};

}  // namespace ts::core
