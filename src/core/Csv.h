#pragma once
// Comma-separated text as RFC 4180 has it: fields holding a comma, a quote or a line break
// are quoted with their quotes doubled, every record ends in CRLF. Text stays UTF-8 and gets
// no byte order mark, so the bytes are exactly the fields'.
#include <string>
#include <vector>

namespace ts::core {

using CsvRecord = std::vector<std::string>;

// One record with its CRLF.
std::string CsvLine(const CsvRecord& fields);
// The header, then every record.
std::string CsvText(const CsvRecord& header, const std::vector<CsvRecord>& records);

}  // namespace ts::core
