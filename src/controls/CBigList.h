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
// A double click posts WM_LOOKUP_SELECTED to the main window; a right click shows the
// context menu (nothing greyed) and posts the chosen command to the main window, which
// passes it to its active page.
#include <QTableView>
#include <string>
#include <vector>

#include "platform/Menu.h"
#include "platform/Window.h"

namespace ts {

class CBigListModel;

// Row colours as COLORREF values (0x00BBGGRR).
inline constexpr unsigned kBigListEvenRow = 0xFFFFF0;  // RGB(240,255,255), rows 0, 2, 4, ...
inline constexpr unsigned kBigListOddRow = 0xFFFFFF;

class CBigList : public QTableView {
  Q_OBJECT

public:
  explicit CBigList(QWidget* parent = nullptr);
  ~CBigList() override;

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
  // Who gets WM_LOOKUP_SELECTED and the context menu's commands.
  void SetMainWindow(HWnd window) { m_mainWindow = std::move(window); }
  void SetContextMenu(MenuDef menu) { m_menu = std::move(menu); }

  // Painting tells the list which rows it drew highlighted.
  void NoteHighlighted(int row) { m_currentRow = row; }

  static QFont ListFont();

protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Type-ahead search has no effect.
  void keyboardSearch(const QString&) override {}

private:
  void FitRowHeight();
  std::vector<std::string> m_words;
  std::vector<std::string> m_counts;
  int m_currentRow = -1;
  HWnd m_mainWindow;
  MenuDef m_menu;
  CBigListModel* m_model;
};

}  // namespace ts
