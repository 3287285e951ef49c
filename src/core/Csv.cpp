#include "core/Csv.h"

namespace ts::core {

namespace {

void AppendField(std::string& out, const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out += field;
    return;
  }
  out += '"';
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
  std::string out = CsvLine(header);
  for (const CsvRecord& record : records) out += CsvLine(record);
  return out;
}

}  // namespace ts::core
