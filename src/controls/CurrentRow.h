#pragma once
// The current row of the lists: the row last drawn highlighted, -1 for none. The list itself
// never clears it, so it can name a row that is no longer selected; owners reset it where a
// fill makes it stale.
class QItemSelection;
class QRegion;
class QTableView;

namespace ts::controls {

class CurrentRow {
 public:
  int Row() const { return m_row; }
  void Reset() { m_row = -1; }
  // After the view painted region of its viewport: the last row it drew highlighted there.
  // Rows are painted from the top down, so that is the lowest selected row in the region.
  void NotePainted(const QTableView& view, const QRegion& region);
  // Rows just selected, for a list whose owner acts on the current row before the next
  // paint (a menu opened by the click that selected): the last of them still selected.
  void NoteSelected(const QTableView& view, const QItemSelection& selected);

 private:
  int m_row = -1;
};

}  // namespace ts::controls
