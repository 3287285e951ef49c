#pragma once
// The result list of the keyword tabs: three columns ("SlNo.", "Words", "Count") over two
// string arrays of its own. The model holds only a row count and hands out the texts of the
// cells being painted, so a fill costs the same whatever the number of rows.
//
// Every row is painted by the list: backgrounds alternating RGB(240,255,255) / white from
// row 0, a highlight across all columns, insets of one and two space widths, an end
// ellipsis, a bold Arial-like font. The current row is the row last painted highlighted
// (-1 for none): the list never clears it, a fill resets it.
//
// A left double click emits rowActivated; a right click emits contextMenuRequested once
// the row under the mouse is selected, the Menu key and Shift+F10 at the current row.
#include <QColor>
#include <QTableView>
#include <optional>
#include <string>
#include <vector>

namespace ts::controls {

class ResultListModel;

inline constexpr QColor kResultListEvenRow{240, 255, 255};  // rows 0, 2, 4, ...
inline constexpr QColor kResultListOddRow{255, 255, 255};

class ResultList : public QTableView {
  Q_OBJECT

 public:
  explicit ResultList(QWidget* parent = nullptr);
  ~ResultList() override;

  // Replaces the rows: no current row, the arrays copied, one row per word.
  void Fill(const std::vector<std::string>& words, const std::vector<std::string>& counts);
  // No rows and empty arrays.
  void Empty();
  void DeleteAllItems();
  // Rows beyond the arrays show their number with empty texts.
  void SetItemCount(int count);
  int GetItemCount() const;
  // Column 0 is the row number; texts outside the arrays are empty.
  std::string GetItemText(int row, int column) const;

  int CurrentRow() const { return m_currentRow; }
  const std::vector<std::string>& Words() const { return m_words; }
  const std::vector<std::string>& Counts() const { return m_counts; }

  void SetColumnWidth(int column, int width);
  // The width the Count column needs to show the widest of the counts whole, but at least
  // least.
  int CountColumnWidth(int least) const;

  // Painting tells the list which rows it drew highlighted.
  void NoteHighlighted(int row) { m_currentRow = row; }

  static QFont ListFont();

 signals:
  void rowActivated();
  void contextMenuRequested(QPoint globalPos);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Type-ahead search has no effect.
  void keyboardSearch(const QString&) override {}

 private:
  void FitRowHeight();
  std::vector<std::string> m_words;
  std::vector<std::string> m_counts;
  int m_currentRow = -1;
  ResultListModel* m_model;
  mutable std::optional<bool> m_digitsAlike;  // in the list's font; known once a long list asked
};

}  // namespace ts::controls
