#pragma once
// A search's result against an earlier snapshot of the same search: which phrases are new,
// which dropped out, and how far each phrase's best position moved. Only the services that
// answered both searches are compared: a service that failed in either would otherwise make
// its phrases look dropped or new.
//
//   const Comparison c = Compare(rows, answered, *history.Load(id),
//                                history.LastSeen(key, earlier.takenMs, nowMs));
#include <QHash>
#include <QString>
#include <cstdint>
#include <string>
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
  // Service columns left out: those that did not answer this time, and those that answered
  // this time but not the earlier search.
  std::vector<int> missingNow;
  std::vector<int> missingThen;

  int Count(Change change) const;
};

// answered: per service column, whether it answered the current search (empty: all did).
// A phrase is new or dropped only by the services that answered both times, and its best
// position is taken over those alone; a phrase none of them has either time is Same.
// later: for phrases (by MergedList::KeyOf) of snapshots taken after earlier, when they were
// last seen; a dropped phrase not in it was last seen in earlier.
Comparison Compare(const std::vector<MergedRow>& current, const std::vector<bool>& answered,
                   const Snapshot& earlier, const QHash<QString, std::int64_t>& later = {});

// The sentences that say which services were left out of the comparison and why, or empty:
// "Bing did not answer this time; its phrases are not compared."
std::string LeftOutNote(const Comparison& comparison, const std::vector<std::string>& services);

}  // namespace ts::suggest
