#pragma once
// The owner-drawn report list of the keyword pad and of the site popularity page: a view over
// a ReportListModel whose rows the owner sets.
//
// Every row is painted by the list itself: the model's alternating row colours, a highlight
// across all columns, text insets of one and two space widths with an end ellipsis, and two
// marker texts drawn in red. The current row is the row last shown highlighted (-1 for none);
// the list never clears it.
//
// A left click emits rowClicked, a double click rowDoubleClicked, a heading click
// headerClicked. A right click selects the row under the mouse and emits
// contextMenuRequested when the owner has a menu for the list, as do the Menu key and
// Shift+F10 (at the current row); otherwise they are ignored.
#include <QTableView>
#include <string>
#include <vector>

#include "controls/CurrentRow.h"
#include "controls/ReportListModel.h"

namespace ts::controls {

class ReportList : public QTableView {
  Q_OBJECT

 public:
  using Row = ReportListModel::Row;

  explicit ReportList(QWidget* parent = nullptr);
  ~ReportList() override;

  // Columns: headings and widths in pixels, left-aligned.
  void SetColumns(const std::vector<std::string>& headings, const std::vector<int>& widths);
  // Single selection (the default) or multiple selection, as the owner wants.
  void SetMultipleSelection(bool multiple);
  // With a menu, a right click selects and asks for it; without (the default) it does nothing.
  void SetContextMenuEnabled(bool enabled) { m_contextMenu = enabled; }

  // Rows: replaced all at once, appended, or one row's texts changed.
  void SetRows(std::vector<Row> rows) { m_model->SetRows(std::move(rows)); }
  void AppendRows(std::vector<Row> rows) { m_model->AppendRows(std::move(rows)); }
  void SetRow(int row, Row texts) { m_model->SetRow(row, std::move(texts)); }

  std::vector<int> SelectedRows() const;  // in index order
  // Adds the rows to the selection.
  void SelectRows(std::vector<int> rows);
  // Adds the row to the selection (in single selection it becomes the only one) and moves
  // the keyboard focus row there.
  void AddToSelection(int row);
  // Scrolls the row fully into view.
  void ScrollToRow(int row);

  int CurrentRow() const { return m_currentRow.Row(); }

 signals:
  void rowClicked(int row);  // -1: below the rows
  void rowDoubleClicked(int row);
  void headerClicked(int column);
  void contextMenuRequested(QPoint globalPos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  int HitRow(const QPoint& viewportPos) const;
  void UpdateRowHeight();

  ReportListModel* m_model;
  controls::CurrentRow m_currentRow;
  bool m_contextMenu = false;
};

}  // namespace ts::controls
