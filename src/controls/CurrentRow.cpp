#include "controls/CurrentRow.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QRegion>
#include <QTableView>

namespace ts::controls {

void CurrentRow::NotePainted(const QTableView& view, const QRegion& region) {
  const QItemSelectionModel* selection = view.selectionModel();
  if (!selection || !selection->hasSelection() || region.isEmpty()) return;
  const int rows = view.model()->rowCount();
  const QRect area = region.boundingRect();
  // Beside the columns or below the rows nothing of a row is drawn.
  const QHeaderView* header = view.horizontalHeader();
  if (area.left() >= header->length() - header->offset()) return;
  const int first = view.rowAt(area.top());
  if (first < 0) return;
  int last = view.rowAt(area.bottom());
  if (last < 0) last = rows - 1;
  for (int row = last; row >= first; --row)
    if (selection->isRowSelected(row, QModelIndex())) {
      m_row = row;
      return;
    }
}

void CurrentRow::NoteSelected(const QTableView& view, const QItemSelection& selected) {
  // Range by range, not index by index: a block of 100,000 rows is one range.
  const QItemSelectionModel* selection = view.selectionModel();
  int last = -1;
  for (const QItemSelectionRange& range : selected)
    for (int row = range.bottom(); row >= range.top() && row > last; --row)
      if (selection->isRowSelected(row, QModelIndex())) {
        last = row;
        break;
      }
  if (last >= 0) m_row = last;
}

}  // namespace ts::controls
