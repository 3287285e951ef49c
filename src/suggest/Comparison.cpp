#include "suggest/Comparison.h"

#include <algorithm>

#include "suggest/SuggestModel.h"

namespace ts::suggest {

namespace {

bool Answered(const std::vector<bool>& answered, std::size_t service) {
  return service >= answered.size() || answered[service];
}

// The lowest position among the compared services; 0 when none has the phrase.
int BestOver(const MergedRow& row, const std::vector<bool>& compared) {
  int best = 0;
  for (std::size_t s = 0; s < row.positions.size() && s < compared.size(); ++s) {
    const int p = row.positions[s];
    if (compared[s] && p > 0 && (best == 0 || p < best)) best = p;
  }
  return best;
}

std::string Names(const std::vector<int>& columns, const std::vector<std::string>& services) {
  std::string text;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto column = static_cast<std::size_t>(columns[i]);
    const std::string name = column < services.size() ? services[column] : "?";
    if (i > 0) text += i + 1 == columns.size() ? " and " : ", ";
    text += name;
  }
  return text;
}

}  // namespace

int Comparison::Count(Change change) const {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                        [&](const ComparedRow& r) { return r.change == change; }));
}

Comparison Compare(const std::vector<MergedRow>& current, const std::vector<bool>& answered,
                   const Snapshot& earlier, const QHash<QString, std::int64_t>& later) {
  Comparison comparison;
  comparison.earlierMs = earlier.takenMs;
  const std::size_t width = earlier.key.services.size();
  std::vector<bool> compared(width, false);
  for (std::size_t s = 0; s < width; ++s) {
    const bool now = Answered(answered, s), then = Answered(earlier.answered, s);
    compared[s] = now && then;
    if (!now)
      comparison.missingNow.push_back(static_cast<int>(s));
    else if (!then)
      comparison.missingThen.push_back(static_cast<int>(s));
  }

  QHash<QString, int> earlierBest;
  earlierBest.reserve(static_cast<qsizetype>(earlier.rows.size()));
  for (const MergedRow& row : earlier.rows)
    earlierBest.insert(MergedList::KeyOf(row.phrase), BestOver(row, compared));

  QHash<QString, bool> present;
  present.reserve(static_cast<qsizetype>(current.size()));
  comparison.rows.reserve(current.size());
  for (const MergedRow& row : current) {
    const QString key = MergedList::KeyOf(row.phrase);
    present.insert(key, true);
    ComparedRow item{row};
    const int best = BestOver(row, compared);
    const int before = earlierBest.value(key, 0);
    item.earlierBest = before;
    // A phrase only the left-out services have is not compared either way.
    if (best > 0 && before == 0) {
      item.change = Change::New;
    } else if (best > 0 && before != best) {
      item.change = Change::Moved;
      item.moved = before - best;
    }
    comparison.rows.push_back(std::move(item));
  }
  for (const MergedRow& row : earlier.rows) {
    const QString key = MergedList::KeyOf(row.phrase);
    const int before = earlierBest.value(key, 0);
    if (present.contains(key) || before == 0) continue;
    ComparedRow dropped{row, Change::Dropped, before};
    dropped.lastSeenMs = std::max(earlier.takenMs, later.value(key, 0));
    comparison.rows.push_back(std::move(dropped));
  }
  return comparison;
}

std::string LeftOutNote(const Comparison& comparison, const std::vector<std::string>& services) {
  auto sentence = [&](const std::vector<int>& columns, const std::string& when) {
    if (columns.empty()) return std::string();
    return Names(columns, services) + when + (columns.size() == 1 ? "; its" : "; their") +
           " phrases are not compared.";
  };
  std::string now = sentence(comparison.missingNow, " did not answer this time");
  const std::string then = sentence(comparison.missingThen, " gave no answer to the search of " +
                                                                SnapshotTime(comparison.earlierMs));
  if (!now.empty() && !then.empty()) now += " ";
  return now + then;
}

}  // namespace ts::suggest
