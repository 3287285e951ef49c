#include "core/Archive.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace ts::core {

const std::string* LegacyTexts::BytesOf(std::string_view text) const {
  const auto it = m_bytes.find(text);
  return it == m_bytes.end() ? nullptr : &it->second;
}

std::string DataFileText(std::string_view bytes, LegacyTexts* legacy) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (view.isValidUtf8()) return std::string(bytes);
  QStringDecoder windows("windows-1252");
  const QString decoded = windows(view);
  std::string text = decoded.toStdString();
  if (legacy) legacy->Remember(text, bytes);
  return text;
}

void ArchiveWriter::WriteU16(std::uint16_t value) {
  m_bytes.push_back(static_cast<char>(value & 0xFF));
  m_bytes.push_back(static_cast<char>(value >> 8));
}

void ArchiveWriter::WriteU32(std::uint32_t value) {
  WriteU16(static_cast<std::uint16_t>(value & 0xFFFF));
  WriteU16(static_cast<std::uint16_t>(value >> 16));
}

void ArchiveWriter::WriteString(std::string_view text) {
  if (m_legacy)
    if (const std::string* bytes = m_legacy->BytesOf(text)) text = *bytes;
  const std::size_t n = text.size();
  if (n < 255) {
    m_bytes.push_back(static_cast<char>(n));
  } else if (n < 0xFFFE) {
    m_bytes.push_back(static_cast<char>(0xFF));
    WriteU16(static_cast<std::uint16_t>(n));
  } else {
    m_bytes.push_back(static_cast<char>(0xFF));
    WriteU16(0xFFFF);
    WriteU32(static_cast<std::uint32_t>(n));
  }
  m_bytes.append(text);
}

std::uint8_t ArchiveReader::ReadU8() {
  if (Remaining() < 1) throw ArchiveError();
  return static_cast<std::uint8_t>(m_bytes[m_pos++]);
}

std::uint16_t ArchiveReader::ReadU16() {
  if (Remaining() < 2) throw ArchiveError();
  std::uint16_t lo = static_cast<std::uint8_t>(m_bytes[m_pos]);
  std::uint16_t hi = static_cast<std::uint8_t>(m_bytes[m_pos + 1]);
  m_pos += 2;
  return static_cast<std::uint16_t>(lo | (hi << 8));
}

std::uint32_t ArchiveReader::ReadU32() {
  std::uint32_t lo = ReadU16();
  std::uint32_t hi = ReadU16();
  return lo | (hi << 16);
}

// One length in the narrow form; the wide mark is handled by the caller.
std::uint32_t ArchiveReader::ReadLength() {
  std::uint8_t b = ReadU8();
  if (b < 0xFF) return b;
  std::uint16_t w = ReadU16();
  if (w < 0xFFFE) return w;
  if (w == 0xFFFE) return 0xFFFFFFFEu;  // wide mark, only meaningful as the first length
  return ReadU32();
}

std::string ArchiveReader::ReadString() {
  std::uint32_t n = ReadLength();
  bool wide = false;
  if (n == 0xFFFFFFFEu) {
    wide = true;
    n = ReadLength();
    if (n == 0xFFFFFFFEu) throw ArchiveError();
  }
  const std::uint64_t bytes = wide ? std::uint64_t(n) * 2 : n;
  if (bytes > Remaining()) throw ArchiveError();
  if (!m_budget.Take(static_cast<std::size_t>(bytes))) throw ArchiveError(kArchiveTooLargeMessage);
  std::string_view raw = m_bytes.substr(m_pos, static_cast<std::size_t>(bytes));
  m_pos += static_cast<std::size_t>(bytes);
  if (!wide) return DataFileText(raw, m_legacy);
  QString text(static_cast<qsizetype>(n), Qt::Uninitialized);
  for (std::uint32_t i = 0; i < n; ++i) {
    char16_t unit = static_cast<char16_t>(static_cast<std::uint8_t>(raw[2 * i]) |
                                          (static_cast<std::uint8_t>(raw[2 * i + 1]) << 8));
    text[static_cast<qsizetype>(i)] = QChar(unit);
  }
  return text.toStdString();
}

}  // namespace ts::core
