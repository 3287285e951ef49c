#include "suggest/Comparison.h"

#include <algorithm>

namespace ts::suggest {

int Comparison::Count(Change change) const {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                        [&](const ComparedRow& r) { return r.change == change; }));
}

Comparison Compare(const std::vector<MergedRow>& current, const Snapshot& earlier,
                   const QHash<QString, std::int64_t>& later) {
  Comparison comparison;
  comparison.earlierMs = earlier.takenMs;
  QHash<QString, int> earlierBest;
  earlierBest.reserve(static_cast<qsizetype>(earlier.rows.size()));
  for (const MergedRow& row : earlier.rows)
    earlierBest.insert(MergedList::KeyOf(row.phrase), row.Best());

  QHash<QString, bool> present;
  present.reserve(static_cast<qsizetype>(current.size()));
  comparison.rows.reserve(current.size());
  for (const MergedRow& row : current) {
    const QString key = MergedList::KeyOf(row.phrase);
    present.insert(key, true);
    ComparedRow compared{row};
    const auto it = earlierBest.constFind(key);
    if (it == earlierBest.constEnd()) {
      compared.change = Change::New;
    } else {
      compared.earlierBest = *it;
      if (*it != row.Best()) {
        compared.change = Change::Moved;
        compared.moved = *it - row.Best();
      }
    }
    comparison.rows.push_back(std::move(compared));
  }
  for (const MergedRow& row : earlier.rows) {
    const QString key = MergedList::KeyOf(row.phrase);
    if (present.contains(key)) continue;
    ComparedRow dropped{row, Change::Dropped, row.Best()};
    dropped.lastSeenMs = std::max(earlier.takenMs, later.value(key, 0));
    comparison.rows.push_back(std::move(dropped));
  }
  return comparison;
}

}  // namespace ts::suggest
