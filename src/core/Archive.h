#pragma once
// The binary form in which the data files store numbers and strings: little-endian integers
// and length-prefixed strings (one byte below 255; 0xFF + u16 below 65534; 0xFF 0xFFFF + u32
// above). A reader also accepts the wide form 0xFF 0xFFFE + length in UTF-16 units.
#include <cstdint>
#include <map>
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

// Files of the earlier Windows program hold 8-bit Windows text. A string that is not UTF-8 is
// read as Windows-1252 ("caf\xE9" is "café"); the texts read so, with their bytes as they
// were, so that a file written back keeps them byte for byte unless the user changed them.
class LegacyTexts {
 public:
  void Remember(const std::string& text, std::string_view bytes) {
    m_bytes.insert_or_assign(text, std::string(bytes));
  }
  // The bytes text was read from, or null when it was read as UTF-8 (or not read).
  const std::string* BytesOf(std::string_view text) const;
  void Clear() { m_bytes.clear(); }

 private:
  std::map<std::string, std::string, std::less<>> m_bytes;
};

// The text of a data file's string: its bytes when they are UTF-8, else read as Windows-1252,
// which legacy (when given) then remembers with the bytes.
std::string DataFileText(std::string_view bytes, LegacyTexts* legacy = nullptr);

class ArchiveWriter {
 public:
  // legacy, when given, must outlive the writer: its texts are written as they were read.
  explicit ArchiveWriter(const LegacyTexts* legacy = nullptr) : m_legacy(legacy) {}
  void WriteU16(std::uint16_t value);
  void WriteU32(std::uint32_t value);
  void WriteString(std::string_view text);
  const std::string& Bytes() const { return m_bytes; }
  std::string Take() { return std::move(m_bytes); }

 private:
  std::string m_bytes;
  const LegacyTexts* m_legacy;
};

// Reads from a byte buffer; every read past the end throws ArchiveError, and a length that
// claims more bytes than remain throws before anything is allocated. The strings read may
// take at most a LoadBudget of the buffer's size; one more throws.
class ArchiveReader {
 public:
  // legacy, when given, learns each string that was read as Windows-1252.
  explicit ArchiveReader(std::string_view bytes, LegacyTexts* legacy = nullptr)
      : m_bytes(bytes), m_budget(bytes.size()), m_legacy(legacy) {}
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
  LegacyTexts* m_legacy;
};

}  // namespace ts::core
