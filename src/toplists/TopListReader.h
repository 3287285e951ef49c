#pragma once
// Reads the text of a top-site list, in pieces of any size, into an IndexBuilder.
//
// Tranco: lines "rank,domain". Majestic: a header row naming the columns, of which
// GlobalRank, Domain and RefSubNets are read wherever they stand. A row that cannot be read
// is counted and skipped; Finish() refuses a text with too few rows or too many bad ones.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "toplists/TopListIndex.h"

namespace ts::toplists {

enum class TopList { Tranco, Majestic };

// A list has about a million rows; one far beyond that is not the list (and would fill memory).
inline constexpr std::size_t kMaxListRows = 2'000'000;
// A text beyond this is not the list either (a zip can inflate to far more than it holds).
inline constexpr std::size_t kMaxListBytes = 512u * 1024u * 1024u;
// Majestic has a dozen columns; its header may name this many.
inline constexpr std::size_t kMaxColumns = 64;
// The lists' lines are short; a long one means the text is something else.
inline constexpr std::size_t kMaxListLine = 4096;

class ListReader {
 public:
  ListReader(TopList list, IndexBuilder& builder);

  // False once reading must stop; Error() says why.
  bool Feed(std::string_view piece);
  // The end of the text: reads a last line without line end, then checks that at least
  // minimumRows rows were read and that at most one row in a hundred was bad.
  bool Finish(std::size_t minimumRows);

  const std::string& Error() const { return m_error; }
  std::size_t Rows() const { return m_rows; }
  std::size_t BadRows() const { return m_badRows; }

 private:
  bool Line(std::string_view line);
  bool Header(std::string_view line);
  bool Fail(std::string why);

  TopList m_list;
  IndexBuilder& m_builder;
  std::string m_carry;  // a line cut by the end of a piece
  bool m_headerRead = false;
  // Tranco's columns are rank and domain; Majestic's are found in its header.
  std::size_t m_rankColumn = 0;
  std::size_t m_domainColumn = 1;
  std::size_t m_linksColumn = 0;
  std::size_t m_columns = 2;  // how many a row needs
  std::array<std::string_view, kMaxColumns> m_fields;
  std::string m_domain;
  std::size_t m_bytes = 0;
  std::size_t m_rows = 0;
  std::size_t m_badRows = 0;
  std::string m_error;
};

}  // namespace ts::toplists
