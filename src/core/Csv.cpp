#include "core/Csv.h"

#include <string_view>

namespace ts::core {

namespace {

// A spreadsheet runs a cell that starts so as a formula; the texts come from remote
// services, so such a cell is written as text.
bool LooksLikeFormula(const std::string& field) {
  return !field.empty() &&
         std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
}

void AppendField(std::string& out, const std::string& field) {
  const char* shield = LooksLikeFormula(field) ? "'" : "";
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out += shield;
    out += field;
    return;
  }
  out += '"';
  out += shield;
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string CsvLine(const CsvRecord& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    AppendField(out, fields[i]);
  }
  out += "\r\n";
  return out;
}

std::string CsvText(const CsvRecord& header, const std::vector<CsvRecord>& records) {
  std::string out(kUtf8ByteOrderMark);
  out += CsvLine(header);
  for (const CsvRecord& record : records) out += CsvLine(record);
  return out;
}

}  // namespace ts::core
