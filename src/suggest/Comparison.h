#pragma once
// A search's result against an earlier snapshot of the same search: which phrases are new,
// which dropped out, and how far each phrase's best position moved.
//
//   const Comparison c = Compare(rows, *history.Load(id),
//                                history.LastSeen(key, earlier.takenMs, nowMs));
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

#include "suggest/MergedList.h"
#include "suggest/SearchHistory.h"

namespace ts::suggest {

enum class Change { Same, New, Moved, Dropped };

struct ComparedRow {
  MergedRow row;  // the current row; for a dropped phrase, the earlier one
  Change change = Change::Same;
  int earlierBest = 0;  // the best position in the earlier snapshot; 0 for a new phrase
  // earlierBest - best: above 0 it moved up the lists, below 0 down; 0 unless Moved.
  int moved = 0;
  std::int64_t lastSeenMs = 0;  // dropped: the newest snapshot that had it
};

struct Comparison {
  std::int64_t earlierMs = 0;  // when the snapshot compared with was taken
  // The current rows in their order, then the dropped ones in the earlier snapshot's order.
  std::vector<ComparedRow> rows;

  int Count(Change change) const;
};

// later: for phrases (by MergedList::KeyOf) of snapshots taken after earlier, when they were
// last seen; a dropped phrase not in it was last seen in earlier.
Comparison Compare(const std::vector<MergedRow>& current, const Snapshot& earlier,
                   const QHash<QString, std::int64_t>& later = {});

}  // namespace ts::suggest
