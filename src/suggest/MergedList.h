#pragma once
// The answers of one search merged into one row per distinct phrase. Phrases are the same
// when they differ only in letter case and in blanks (runs of white space count as one, none
// at the ends); a row shows the phrase as the first chosen service that suggested it gave it
// at its best position, so the text does not depend on which answer came first. Every row keeps,
// per chosen service, the best (lowest) position at which that service suggested it, 0 for never,
// and the group of the earliest query of the search's plan that brought it, for the same reason.
#include <QHash>
#include <QString>
#include <string>
#include <vector>

namespace ts::suggest {

struct MergedRow {
  std::string phrase;
  std::vector<int> positions;  // one per service column, 1-based, 0: not suggested
  int shownFrom = 0;           // the service whose text is shown
  std::string group = {};      // the group of the query that brought it (PlanQueries)

  int Services() const;
  int Best() const;  // the lowest position of any service; 0 when there is none
};

class MergedList {
 public:
  explicit MergedList(int services = 0) : m_services(services) {}

  int ServiceCount() const { return m_services; }
  const std::vector<MergedRow>& Rows() const { return m_rows; }
  // Rows as stored (a cached search); rows of the wrong width are left out.
  void Assign(std::vector<MergedRow> rows);

  enum class Outcome { Added, Improved, Unchanged };
  // The phrase as service suggested it at position (1-based), answering the query at rank in
  // the search's plan, of that group. A new phrase is appended.
  Outcome Add(int service, const std::string& phrase, int position, int rank = 0,
              const std::string& group = {});
  // One whole answer: its suggestions in order.
  void AddAnswer(int service, const std::vector<std::string>& suggestions, int rank = 0,
                 const std::string& group = {});
  // The row of a phrase, or -1.
  int Find(const std::string& phrase) const;
  // The row's phrase as KeyOf makes it; kept with the row, as sorting compares it often.
  const QString& KeyAt(int row) const { return m_keys[static_cast<std::size_t>(row)]; }

  static QString KeyOf(const std::string& phrase);

 private:
  int m_services;
  std::vector<MergedRow> m_rows;
  std::vector<int> m_ranks;  // per row, the rank of the query its group is from
  std::vector<QString> m_keys;
  QHash<QString, int> m_index;
};

}  // namespace ts::suggest
