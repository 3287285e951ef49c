#pragma once
// Comma-separated text as RFC 4180 has it: fields holding a comma, a quote or a line break
// are quoted with their quotes doubled, every record ends in CRLF. A field that starts with
// "=", "+", "-", "@", a tab or a carriage return gets a leading "'", so that a spreadsheet
// shows it as text instead of running it as a formula. A whole text starts with a UTF-8
// byte order mark, by which spreadsheet programs that guess the encoding read it as UTF-8.
#include <string>
#include <vector>

namespace ts::core {

using CsvRecord = std::vector<std::string>;

inline constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One record with its CRLF.
std::string CsvLine(const CsvRecord& fields);
// The byte order mark, the header, then every record.
std::string CsvText(const CsvRecord& header, const std::vector<CsvRecord>& records);

}  // namespace ts::core
