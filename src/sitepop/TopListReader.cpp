#include "sitepop/TopListReader.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "sitepop/TopListDomain.h"

namespace ts::sitepop {

namespace {

constexpr std::string_view kRankColumn = "GlobalRank";
constexpr std::string_view kDomainColumn = "Domain";
constexpr std::string_view kLinksColumn = "RefSubNets";
constexpr std::string_view kWww = "www.";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Unquoted(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    return field.substr(1, field.size() - 2);
  return field;
}

// Splits at commas into at most wanted fields; returns how many there were.
std::size_t SplitFields(std::string_view line, std::array<std::string_view, kMaxColumns>& fields,
                        std::size_t wanted = kMaxColumns) {
  std::size_t count = 0;
  while (count < wanted) {
    const std::size_t comma = line.find(',');
    fields[count++] = Unquoted(line.substr(0, comma));
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  return count;
}

bool ReadNumber(std::string_view text, std::uint32_t& value) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end;
}

}  // namespace

ListReader::ListReader(TopList list, IndexBuilder& builder) : list_(list), builder_(builder) {
  headerRead_ = list == TopList::Tranco;  // Tranco's file has no header row
}

bool ListReader::Fail(std::string why) {
  error_ = std::move(why);
  return false;
}

bool ListReader::Feed(std::string_view piece) {
  if (!error_.empty()) return false;
  bytes_ += piece.size();
  if (bytes_ > kMaxListBytes)
    return Fail("it is larger than " + std::to_string(kMaxListBytes >> 20) + " MB");
  while (!piece.empty()) {
    const std::size_t end = piece.find('\n');
    if (end == std::string_view::npos) {
      if (carry_.size() + piece.size() > kMaxListLine)
        return Fail("it has a line longer than " + std::to_string(kMaxListLine) + " characters");
      carry_.append(piece);
      return true;
    }
    bool ok;
    if (carry_.empty()) {
      ok = Line(piece.substr(0, end));
    } else {
      carry_.append(piece.substr(0, end));
      ok = Line(carry_);
      carry_.clear();
    }
    if (!ok) return false;
    piece.remove_prefix(end + 1);
  }
  return true;
}

bool ListReader::Finish(std::size_t minimumRows) {
  if (!error_.empty()) return false;
  if (!carry_.empty()) {
    const std::string last = std::move(carry_);
    carry_.clear();
    if (!Line(last)) return false;
  }
  if (!headerRead_) return Fail("it is empty");
  if (rows_ < minimumRows)
    return Fail("it has only " + std::to_string(rows_) + " rows, a complete list at least " +
                std::to_string(minimumRows));
  if (badRows_ * 100 > rows_)
    return Fail(std::to_string(badRows_) + " of its " + std::to_string(rows_) +
                " rows cannot be read");
  return true;
}

bool ListReader::Header(std::string_view line) {
  std::array<std::string_view, kMaxColumns>& fields = fields_;
  const std::size_t count = SplitFields(line, fields);
  auto column = [&](std::string_view name, std::size_t& index) {
    const auto found = std::find(fields.begin(), fields.begin() + count, name);
    index = static_cast<std::size_t>(found - fields.begin());
    return found != fields.begin() + count;
  };
  for (auto [name, index] :
       {std::pair{kRankColumn, &rankColumn_}, std::pair{kDomainColumn, &domainColumn_},
        std::pair{kLinksColumn, &linksColumn_}}) {
    if (!column(name, *index))
      return Fail("its header row has no " + std::string(name) + " column");
  }
  columns_ = std::max({rankColumn_, domainColumn_, linksColumn_}) + 1;
  headerRead_ = true;
  return true;
}

bool ListReader::Line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > kMaxListLine)
    return Fail("it has a line longer than " + std::to_string(kMaxListLine) + " characters");
  if (!headerRead_) {
    if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    return Header(line);
  }
  if (line.empty()) return true;
  if (++rows_ > kMaxListRows)
    return Fail("it has more than " + std::to_string(kMaxListRows) + " rows");

  ListRow row;
  bool ok = SplitFields(line, fields_, columns_) == columns_ &&
            ReadNumber(fields_[rankColumn_], row.rank) && row.rank != 0;
  if (ok && list_ == TopList::Majestic) ok = ReadNumber(fields_[linksColumn_], row.links);
  if (!ok) {
    ++badRows_;
    return true;
  }
  // Nearly every row is in list form already; only the others need the full rule.
  std::string_view name = fields_[domainColumn_];
  if (!IsListDomain(name) || name.back() == '.' || name.starts_with(kWww)) {
    ListDomainInto(name, domain_);
    if (domain_.empty()) {
      ++badRows_;
      return true;
    }
    name = domain_;
  }
  builder_.Add(name, row);
  return true;
}

}  // namespace ts::sitepop
