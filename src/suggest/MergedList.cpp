#include "suggest/MergedList.h"

#include <algorithm>

namespace ts::suggest {

int MergedRow::Services() const {
  return static_cast<int>(
      std::count_if(positions.begin(), positions.end(), [](int p) { return p > 0; }));
}

int MergedRow::Best() const {
  int best = 0;
  for (int p : positions)
    if (p > 0 && (best == 0 || p < best)) best = p;
  return best;
}

QString MergedList::KeyOf(const std::string& phrase) {
  return QString::fromStdString(phrase).simplified().toCaseFolded();
}

void MergedList::Assign(std::vector<MergedRow> rows) {
  m_rows.clear();
  m_ranks.clear();
  m_keys.clear();
  m_index.clear();
  for (MergedRow& row : rows) {
    if (static_cast<int>(row.positions.size()) != m_services) continue;
    const QString key = KeyOf(row.phrase);
    if (key.isEmpty() || m_index.contains(key)) continue;
    const auto first =
        std::find_if(row.positions.begin(), row.positions.end(), [](int p) { return p > 0; });
    row.shownFrom = static_cast<int>(first - row.positions.begin());
    m_index.insert(key, static_cast<int>(m_rows.size()));
    m_rows.push_back(std::move(row));
    m_ranks.push_back(0);
    m_keys.push_back(key);
  }
}

int MergedList::Find(const std::string& phrase) const { return m_index.value(KeyOf(phrase), -1); }

MergedList::Outcome MergedList::Add(int service, const std::string& phrase, int position, int rank,
                                    const std::string& group) {
  if (service < 0 || service >= m_services || position < 1) return Outcome::Unchanged;
  const QString key = KeyOf(phrase);
  if (key.isEmpty()) return Outcome::Unchanged;
  const int at = m_index.value(key, -1);
  if (at < 0) {
    m_index.insert(key, static_cast<int>(m_rows.size()));
    MergedRow row{QString::fromStdString(phrase).trimmed().toStdString(),
                  std::vector<int>(static_cast<std::size_t>(m_services), 0), service, group};
    row.positions[static_cast<std::size_t>(service)] = position;
    m_rows.push_back(std::move(row));
    m_ranks.push_back(rank);
    m_keys.push_back(key);
    return Outcome::Added;
  }
  MergedRow& row = m_rows[static_cast<std::size_t>(at)];
  int& earliest = m_ranks[static_cast<std::size_t>(at)];
  const bool regrouped = rank < earliest;
  if (regrouped) {
    earliest = rank;
    row.group = group;
  }
  int& best = row.positions[static_cast<std::size_t>(service)];
  if (best != 0 && best <= position) return regrouped ? Outcome::Improved : Outcome::Unchanged;
  best = position;
  if (service <= row.shownFrom) {
    row.phrase = QString::fromStdString(phrase).trimmed().toStdString();
    row.shownFrom = service;
  }
  return Outcome::Improved;
}

void MergedList::AddAnswer(int service, const std::vector<std::string>& suggestions, int rank,
                           const std::string& group) {
  for (std::size_t i = 0; i < suggestions.size(); ++i)
    Add(service, suggestions[i], static_cast<int>(i) + 1, rank, group);
}

}  // namespace ts::suggest
