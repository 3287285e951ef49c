/*
 * Turns the text of a site list into rows for an index builder. Feed cuts the arriving pieces at
 * line ends and hands whole lines to Line, which sends Majestic's first line to Header and parses
 * the rest by the column positions found there. A row that cannot be parsed is only counted, while
 * a passed limit or a missing column sets an error, after which Feed and Finish keep returning
 * false. Finish comes last: it takes the line left over and judges the totals, so the builder's
 * rows count as a complete list only once it returns true.
 */
#include "toplists/TopListReader.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "toplists/TopListDomain.h"

namespace ts::toplists {

namespace {

constexpr std::string_view kRankColumn = "GlobalRank";
constexpr std::string_view kDomainColumn = "Domain";
constexpr std::string_view kLinksColumn = "RefSubNets";
constexpr std::string_view kWww = "www.";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Takes off one pair of quotes; the size test keeps a lone quote from counting as both ends.
std::string_view Unquoted(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    return field.substr(1, field.size() - 2);
  return field;
}

// Splits at commas into at most wanted fields; returns how many there were.
std::size_t SplitFields(std::string_view line, std::array<std::string_view, kMaxColumns>& fields,
                        std::size_t wanted = kMaxColumns) {
  std::size_t count = 0;
  // "5,a.com" gives 2 fields; with wanted at 2, "5,a.com,x" gives 2 as well and x is not looked
  // at.
  while (count < wanted) {
    const std::size_t comma = line.find(',');
    fields[count++] = Unquoted(line.substr(0, comma));
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  return count;
}

// The whole field must be digits that fit 32 bits: an empty text, "+5", "12a" and "4294967296" all
// fail.
bool ReadNumber(std::string_view text, std::uint32_t& value) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end;
}

}  // namespace

ListReader::ListReader(TopList list, IndexBuilder& builder) : m_list(list), m_builder(builder) {
  m_headerRead = list == TopList::Tranco;  // Tranco's file has no header row
}

bool ListReader::Fail(std::string why) {
  m_error = std::move(why);
  return false;
}

bool ListReader::Feed(std::string_view piece) {
  if (!m_error.empty()) return false;
  m_bytes += piece.size();
  if (m_bytes > kMaxListBytes)
    return Fail("it is larger than " + std::to_string(kMaxListBytes >> 20) + " MB");
  while (!piece.empty()) {
    const std::size_t end = piece.find('\n');
    if (end == std::string_view::npos) {
      // Without this check a text that has no line ends would pile up in m_carry until the byte
      // limit.
      if (m_carry.size() + piece.size() > kMaxListLine)
        return Fail("it has a line longer than " + std::to_string(kMaxListLine) + " characters");
      m_carry.append(piece);
      return true;
    }
    bool ok;
    if (m_carry.empty()) {
      ok = Line(piece.substr(0, end));
    } else {
      m_carry.append(piece.substr(0, end));
      ok = Line(m_carry);
      // Line works on a view of m_carry, so the clearing has to wait until it returns.
      m_carry.clear();
    }
    if (!ok) return false;
    piece.remove_prefix(end + 1);
  }
  return true;
}

bool ListReader::Finish(std::size_t minimumRows) {
  if (!m_error.empty()) return false;
  if (!m_carry.empty()) {
    const std::string last = std::move(m_carry);
    m_carry.clear();
    if (!Line(last)) return false;
  }
  // Tranco starts with m_headerRead set, so an empty Tranco text goes on to the row count below.
  if (!m_headerRead) return Fail("it is empty");
  if (m_rows < minimumRows)
    return Fail("it has only " + std::to_string(m_rows) + " rows, a complete list at least " +
                std::to_string(minimumRows));
  // Bad rows are included in m_rows: of 1,000,000 rows 10,000 may be bad, 10,001 may not.
  if (m_badRows * 100 > m_rows)
    return Fail(std::to_string(m_badRows) + " of its " + std::to_string(m_rows) +
                " rows cannot be read");
  return true;
}

bool ListReader::Header(std::string_view line) {
  std::array<std::string_view, kMaxColumns>& fields = m_fields;
  const std::size_t count = SplitFields(line, fields);
  auto column = [&](std::string_view name, std::size_t& index) {
    const auto found = std::find(fields.begin(), fields.begin() + count, name);
    index = static_cast<std::size_t>(found - fields.begin());
    return found != fields.begin() + count;
  };
  for (auto [name, index] :
       {std::pair{kRankColumn, &m_rankColumn}, std::pair{kDomainColumn, &m_domainColumn},
        std::pair{kLinksColumn, &m_linksColumn}}) {
    if (!column(name, *index))
      return Fail("its header row has no " + std::string(name) + " column");
  }
  // Rows are split only as far as the rightmost column needed: with the three at 0, 2 and 5,
  // m_columns is 6.
  m_columns = std::max({m_rankColumn, m_domainColumn, m_linksColumn}) + 1;
  m_headerRead = true;
  return true;
}

bool ListReader::Line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > kMaxListLine)
    return Fail("it has a line longer than " + std::to_string(kMaxListLine) + " characters");
  if (!m_headerRead) {
    if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    return Header(line);
  }
  if (line.empty()) return true;
  if (++m_rows > kMaxListRows)
    return Fail("it has more than " + std::to_string(kMaxListRows) + " rows");

  ListRow row;
  bool ok = SplitFields(line, m_fields, m_columns) == m_columns &&
            ReadNumber(m_fields[m_rankColumn], row.rank) && row.rank != 0;
  if (ok && m_list == TopList::Majestic) ok = ReadNumber(m_fields[m_linksColumn], row.links);
  if (!ok) {
    ++m_badRows;
    return true;
  }
  // Nearly every row is in list form already; only the others need the full rule.
  std::string_view name = m_fields[m_domainColumn];
  if (!IsListDomain(name) || name.back() == '.' || name.starts_with(kWww)) {
    ListDomainInto(name, m_domain);
    if (m_domain.empty()) {
      ++m_badRows;
      return true;
    }
    name = m_domain;
  }
  m_builder.Add(name, row);
  return true;
}

}  // namespace ts::toplists
