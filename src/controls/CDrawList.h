#pragma once
// The owner-drawn report list of the keyword pad and of the site popularity page.
//
// Its rows are ordinary items that the owner inserts and edits (texts in UTF-8). Every row is
// painted by the list itself: alternating row colours, a highlight across all columns, text
// insets of one and two space widths with an end ellipsis, and two marker texts drawn in red.
// The current row is the row last shown highlighted (-1 for none); the list never clears it.
//
// Mouse rules: while the site popularity page (SetSitePopPage) is the active page of its
// sheet, a left click posts WM_SITE_ROWCLICK to it, a double click also posts IDC_GO, a right
// click shows the site command menu and a heading click sorts. Otherwise (the pad's list has
// no such page) a right click is ignored and heading clicks do nothing.
#include <QColor>
#include <QTableView>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/Menu.h"

class QStandardItemModel;

namespace ts {

class CPropertyPage;

// Commands of the site command menu "SPYPOP". The list shows it on a right click and the
// site popularity page from its Menu button; the page handles the commands.
inline constexpr int ID_SITE_DELETE = 32775;
inline constexpr int ID_SITE_SORT_RANK = 32778;
inline constexpr int ID_SITE_CLEAR_ALL = 32788;
inline constexpr int ID_SITE_COPY_SELECTION = 32790;
inline constexpr int ID_SITE_COPY_ALL = 32791;
inline constexpr int ID_SITE_BROWSE = 32800;
inline constexpr int ID_SITE_OPEN_ALEXA = 32801;
inline constexpr int ID_SITE_CHECK_AGAIN = 32802;
inline constexpr int ID_SITE_SORT_SITE = 32803;
inline constexpr int ID_SITE_SORT_LINKS = 32804;

// The popup "SPYPOP": items, order, separators and the "Sort" sub-menu.
const MenuDef& SitePopMenu();
// Items to grey: those that need rows when the list is empty, those that need a current row
// when there is no valid one.
std::set<int> SitePopMenuGreyed(int rowCount, int currentRow);

// Row colours as COLORREF values (0x00BBGGRR).
inline constexpr unsigned kDrawListEvenRow = 0xDCF0F0;  // RGB(240,240,220), rows 0, 2, 4, ...
inline constexpr unsigned kDrawListOddRow = 0xFFF0DC;   // RGB(220,240,255)
QColor ColorFromColorRef(unsigned colorRef);

// Marker texts, compared ignoring case, and the pieces the second one is drawn in.
inline constexpr const char* kAvailableMarker = "*available*";
inline constexpr const char* kDnsErrorMarker = "taken [dns: error]";
inline constexpr const char* kDnsErrorHead = "Taken [DNS: ";
inline constexpr const char* kDnsErrorRed = "Error";
inline constexpr const char* kDnsErrorTail = "]";

// GetSelectedWords reads column 1 through a buffer of this many characters, terminator
// included, so it returns at most 119 characters of each entry.
inline constexpr int kWordBufferChars = 120;

class CDrawList : public QTableView {
  Q_OBJECT

public:
  explicit CDrawList(QWidget* parent = nullptr);
  ~CDrawList() override;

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

  int GetCurrentRow() const { return currentRow_; }
  void SetCurrentRow(int row) { currentRow_ = row; }

  // Column-1 texts of the selected rows in index order, each cut to 119 characters.
  int GetSelectedWords(std::vector<std::string>& words) const;
  // Deletes the last row whose column-1 text equals word ignoring case, if any.
  void DeleteRowByWord(const std::string& word);
  // Adds to the selection, for each word, the first row whose column-1 text equals it
  // ignoring case; scrolls the first row found into view. Returns the number found.
  int SelectWords(const std::vector<std::string>& words);

  // The site popularity page this list serves; null (the default) for the pad's list.
  void SetSitePopPage(CPropertyPage* page) { sitePopPage_ = page; }
  // Called with (clicked column - 1) when a heading is clicked while site popularity is
  // active.
  void SetSortHandler(std::function<void(int key)> handler) { sortHandler_ = std::move(handler); }
  // Site popularity is active: the page is set, has its window, and is its sheet's active
  // page (a page without a sheet counts as active).
  bool IsSitePopActive() const;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
  friend class DrawListDelegate;
  int HitRow(const QPoint& viewportPos) const;
  void ShowSiteMenu(const QPoint& globalPos);
  void OnHeaderClicked(int column);
  void UpdateRowHeight();
  void NoteDrawnHighlighted(int row) const { currentRow_ = row; }

  QStandardItemModel* model_;
  mutable int currentRow_ = -1;
  CPropertyPage* sitePopPage_ = nullptr;
  std::function<void(int)> sortHandler_;
};

}  // namespace ts
