#pragma once
// The owner-drawn report list of the keyword pad and of the site popularity page.
//
// Its rows are ordinary items that the owner inserts and edits (texts in UTF-8). Every row is
// painted by the list itself: alternating row colours, a highlight across all columns, text
// insets of one and two space widths with an end ellipsis, and two marker texts drawn in red.
// The current row is the row last shown highlighted (-1 for none); the list never clears it.
//
// A left click emits rowClicked, a double click rowDoubleClicked, a heading click
// headerClicked. A right click selects the row under the mouse and emits
// contextMenuRequested when the owner has a menu for the list, as do the Menu key and
// Shift+F10 (at the current row); otherwise they are ignored.
#include <QColor>
#include <QTableView>
#include <string>
#include <vector>

namespace ts::controls {

inline constexpr QColor kReportListEvenRow{240, 240, 220};  // rows 0, 2, 4, ...
inline constexpr QColor kReportListOddRow{220, 240, 255};

// Marker texts, compared ignoring case, and the pieces the second one is drawn in.
inline constexpr const char* kAvailableMarker = "*available*";
inline constexpr const char* kDnsErrorMarker = "taken [dns: error]";
inline constexpr const char* kDnsErrorHead = "Taken [DNS: ";
inline constexpr const char* kDnsErrorRed = "Error";
inline constexpr const char* kDnsErrorTail = "]";

// GetSelectedWords reads column 1 through a buffer of this many characters, terminator
// included, so it returns at most 119 characters of each entry.
inline constexpr int kWordBufferChars = 120;

class ReportListModel;

class ReportList : public QTableView {
  Q_OBJECT

 public:
  explicit ReportList(QWidget* parent = nullptr);
  ~ReportList() override;

  // Columns: headings and widths in pixels (left-aligned unless told otherwise).
  void SetColumns(const std::vector<std::string>& headings, const std::vector<int>& widths);
  void SetColumnWidth(int column, int width);
  int GetColumnCount() const;
  // Single selection (the default) or multiple selection, as the owner wants.
  void SetMultipleSelection(bool multiple);

  // Rows. Texts beyond the column count are ignored; missing ones are empty.
  int GetItemCount() const;
  // Inserts before row (clamped to 0 … count) and returns the new row's index.
  int InsertItem(int row, const std::vector<std::string>& texts);
  int AppendItem(const std::vector<std::string>& texts);
  // Replaces every row at once, or appends rows at once.
  void SetRows(std::vector<std::vector<std::string>> rows);
  void AppendRows(std::vector<std::vector<std::string>> rows);
  void SetItemText(int row, int column, const std::string& text);
  std::string GetItemText(int row, int column) const;
  std::vector<std::string> GetRowTexts(int row) const;
  bool DeleteItem(int row);
  void DeleteAllItems();

  // Selection. SelectItem adds the row to the selection in multiple mode and makes it the
  // only selected row in single mode; it also moves the keyboard focus row there.
  void SelectItem(int row);
  void DeselectItem(int row);
  void ClearSelected();
  bool IsItemSelected(int row) const;
  std::vector<int> GetSelectedRows() const;  // in index order
  // Scrolls the row fully into view.
  void EnsureVisible(int row);

  int GetCurrentRow() const { return m_currentRow; }
  void SetCurrentRow(int row) { m_currentRow = row; }

  // Column-1 texts of the selected rows in index order, each cut to 119 characters.
  int GetSelectedWords(std::vector<std::string>& words) const;
  // Deletes the last row whose column-1 text equals word ignoring case, if any.
  void DeleteRowByWord(const std::string& word);
  // Adds to the selection, for each word, the first row whose column-1 text equals it
  // ignoring case; scrolls the first row found into view. Returns the number found.
  int SelectWords(const std::vector<std::string>& words);
  // Adds the rows to the selection.
  void SelectRows(std::vector<int> rows);

  // With a menu, a right click selects and asks for it; without (the default) it does nothing.
  void SetContextMenuEnabled(bool enabled) { m_contextMenu = enabled; }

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
  friend class ReportListDelegate;
  int HitRow(const QPoint& viewportPos) const;
  void UpdateRowHeight();
  void NoteDrawnHighlighted(int row) const { m_currentRow = row; }

  ReportListModel* m_model;
  mutable int m_currentRow = -1;
  bool m_contextMenu = false;
};

}  // namespace ts::controls
