#include "controls/ReportList.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <algorithm>
#include <unordered_map>

#include "controls/ResultList.h"
#include "core/Text.h"

namespace ts::controls {

namespace {

using core::Q;

// The first maxChars characters (code points) of a UTF-8 text.
std::string FirstChars(const std::string& text, int maxChars) {
  int chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool lead = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (lead && chars++ == maxChars) return text.substr(0, i);
  }
  return text;
}

}  // namespace

// The rows as plain texts, handed to the view whole: a list of 100,000 entries is rebuilt in
// one reset instead of one signal per row and cell.
class ReportListModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return Q(Text(index.row(), index.column()));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
      return {};
    return Q(m_headings[static_cast<std::size_t>(section)]);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  void SetHeadings(std::vector<std::string> headings) {
    beginResetModel();
    m_headings = std::move(headings);
    for (auto& row : m_rows) row.resize(m_headings.size());
    endResetModel();
  }
  void SetRows(std::vector<std::vector<std::string>> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    for (auto& row : m_rows) row.resize(m_headings.size());
    endResetModel();
  }
  void Append(std::vector<std::vector<std::string>> rows) {
    if (rows.empty()) return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    for (auto& row : rows) {
      row.resize(m_headings.size());
      m_rows.push_back(std::move(row));
    }
    endInsertRows();
  }
  void Insert(int row, std::vector<std::string> texts) {
    texts.resize(m_headings.size());
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, std::move(texts));
    endInsertRows();
  }
  void Remove(int row) {
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
  }
  void SetText(int row, int column, std::string text) {
    m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
  }
  const std::string& Text(int row, int column) const {
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }

 private:
  std::vector<std::string> m_headings;
  std::vector<std::vector<std::string>> m_rows;  // each as long as m_headings
};

// Paints each cell of a row: the row's background, then its text with the list's insets.
class ReportListDelegate : public QStyledItemDelegate {
 public:
  explicit ReportListDelegate(ReportList* list) : QStyledItemDelegate(list), m_list(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int row = index.row();
    const bool highlighted = option.state & QStyle::State_Selected;
    if (highlighted) m_list->NoteDrawnHighlighted(row);

    painter->save();
    painter->setClipRect(option.rect);
    const QPalette& palette = m_list->palette();
    const QColor textColour = highlighted
                                  ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                  : QColor(Qt::black);
    const QColor background = highlighted    ? palette.color(QPalette::Active, QPalette::Highlight)
                              : row % 2 == 0 ? kReportListEvenRow
                                             : kReportListOddRow;
    painter->fillRect(option.rect, background);

    const QFont font = m_list->font();
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const int offset = 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    const std::string text = index.data().toString().toStdString();
    const QVariant alignData = index.data(Qt::TextAlignmentRole);
    const int flags = (alignData.isValid() ? (alignData.toInt() & Qt::AlignHorizontal_Mask)
                                           : int(Qt::AlignLeft)) |
                      Qt::AlignVCenter | Qt::TextSingleLine;
    painter->setPen(textColour);

    QRect rect = option.rect;
    if (index.column() == 0) {
      rect.adjust(offset / 2, 0, -offset, 0);
      DrawPiece(painter, metrics, rect, text, flags);
    } else if (!text.empty()) {
      rect.adjust(offset, 0, -offset, 0);
      const QColor remembered = painter->pen().color();
      if (core::EqualsNoCase(text, kAvailableMarker)) painter->setPen(QColor(255, 0, 0));
      if (core::EqualsNoCase(text, kDnsErrorMarker)) {
        rect.setLeft(rect.left() + DrawPiece(painter, metrics, rect, kDnsErrorHead, flags));
        painter->setPen(QColor(255, 0, 0));
        rect.setLeft(rect.left() + DrawPiece(painter, metrics, rect, kDnsErrorRed, flags));
        painter->setPen(remembered);
        DrawPiece(painter, metrics, rect, kDnsErrorTail, flags);
      } else {
        DrawPiece(painter, metrics, rect, text, flags);
      }
      painter->setPen(remembered);
    }
    painter->restore();
  }

 private:
  // Draws one piece of text with an end ellipsis; returns the piece's full width.
  static int DrawPiece(QPainter* painter, const QFontMetrics& metrics, const QRect& rect,
                       const std::string& text, int flags) {
    const QString s = Q(text);
    if (rect.width() > 0)
      painter->drawText(rect, flags, metrics.elidedText(s, Qt::ElideRight, rect.width()));
    return metrics.horizontalAdvance(s);
  }

  ReportList* m_list;
};

ReportList::ReportList(QWidget* parent) : QTableView(parent), m_model(new ReportListModel(this)) {
  setModel(m_model);
  setItemDelegate(new ReportListDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  setWordWrap(false);
  setSortingEnabled(false);
  setTabKeyNavigation(false);
  // Right clicks are handled in mousePressEvent; the keyboard's menu comes as an event.
  setContextMenuPolicy(Qt::DefaultContextMenu);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &ReportList::headerClicked);

  // The same font as the keyword result list.
  setFont(ResultList::ListFont());
  UpdateRowHeight();
}

ReportList::~ReportList() = default;

void ReportList::SetColumns(const std::vector<std::string>& headings,
                            const std::vector<int>& widths) {
  m_model->SetHeadings(headings);
  for (std::size_t i = 0; i < widths.size() && i < headings.size(); ++i)
    SetColumnWidth(static_cast<int>(i), widths[i]);
}

void ReportList::SetColumnWidth(int column, int width) {
  setColumnWidth(column, std::max(0, width));
}

int ReportList::GetColumnCount() const { return m_model->columnCount(); }

void ReportList::SetMultipleSelection(bool multiple) {
  setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                            : QAbstractItemView::SingleSelection);
}

int ReportList::GetItemCount() const { return m_model->rowCount(); }

int ReportList::InsertItem(int row, const std::vector<std::string>& texts) {
  row = std::clamp(row, 0, GetItemCount());
  m_model->Insert(row, texts);
  return row;
}

int ReportList::AppendItem(const std::vector<std::string>& texts) {
  return InsertItem(GetItemCount(), texts);
}

void ReportList::SetRows(std::vector<std::vector<std::string>> rows) {
  m_model->SetRows(std::move(rows));
}

void ReportList::AppendRows(std::vector<std::vector<std::string>> rows) {
  m_model->Append(std::move(rows));
}

void ReportList::SetItemText(int row, int column, const std::string& text) {
  if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return;
  m_model->SetText(row, column, text);
}

std::string ReportList::GetItemText(int row, int column) const {
  if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return {};
  return m_model->Text(row, column);
}

std::vector<std::string> ReportList::GetRowTexts(int row) const {
  std::vector<std::string> texts;
  for (int c = 0; c < GetColumnCount(); ++c) texts.push_back(GetItemText(row, c));
  return texts;
}

bool ReportList::DeleteItem(int row) {
  if (row < 0 || row >= GetItemCount()) return false;
  m_model->Remove(row);
  return true;
}

void ReportList::DeleteAllItems() { m_model->SetRows({}); }

void ReportList::SelectItem(int row) {
  if (row < 0 || row >= GetItemCount()) return;
  const QModelIndex index = m_model->index(row, 0);
  const auto mode = selectionMode() == QAbstractItemView::SingleSelection
                        ? QItemSelectionModel::ClearAndSelect
                        : QItemSelectionModel::Select;
  selectionModel()->select(index, mode | QItemSelectionModel::Rows);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void ReportList::DeselectItem(int row) {
  if (row < 0 || row >= GetItemCount()) return;
  selectionModel()->select(m_model->index(row, 0),
                           QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void ReportList::ClearSelected() { selectionModel()->clearSelection(); }

bool ReportList::IsItemSelected(int row) const {
  return row >= 0 && row < GetItemCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

std::vector<int> ReportList::GetSelectedRows() const {
  // Read from the ranges: selectedRows() checks every row against every range again. Rows
  // are selected whole here, so each range covers whole rows.
  std::vector<int> rows;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void ReportList::EnsureVisible(int row) {
  if (row < 0 || row >= GetItemCount()) return;
  scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
}

int ReportList::GetSelectedWords(std::vector<std::string>& words) const {
  words.clear();
  for (int row : GetSelectedRows())
    words.push_back(FirstChars(GetItemText(row, 1), kWordBufferChars - 1));
  return static_cast<int>(words.size());
}

void ReportList::DeleteRowByWord(const std::string& word) {
  for (int row = GetItemCount() - 1; row >= 0; --row) {
    if (core::EqualsNoCase(GetItemText(row, 1), word)) {
      DeleteItem(row);
      return;
    }
  }
}

int ReportList::SelectWords(const std::vector<std::string>& words) {
  // The first row of each folded text, found in one pass over the rows.
  std::unordered_map<std::string, int> firstRow;
  for (int row = GetItemCount() - 1; row >= 0; --row)
    firstRow[core::FoldCase(GetItemText(row, 1))] = row;
  std::vector<int> rows;
  for (const std::string& word : words)
    if (auto found = firstRow.find(core::FoldCase(word)); found != firstRow.end())
      rows.push_back(found->second);
  if (rows.empty()) return 0;
  EnsureVisible(rows.front());
  SelectRows(rows);
  return static_cast<int>(rows.size());
}

void ReportList::SelectRows(std::vector<int> rows) {
  // One selection of whole runs: selecting row by row costs the selection model a merge of
  // everything selected so far each time.
  std::sort(rows.begin(), rows.end());
  QItemSelection selection;
  const int lastColumn = std::max(0, GetColumnCount() - 1);
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] <= rows[j] + 1) ++j;
    selection.append(
        QItemSelectionRange(m_model->index(rows[i], 0), m_model->index(rows[j], lastColumn)));
    i = j + 1;
  }
  selectionModel()->select(selection, QItemSelectionModel::Select);
}

int ReportList::HitRow(const QPoint& viewportPos) const {
  const QModelIndex index = indexAt(viewportPos);
  return index.isValid() ? index.row() : -1;
}

void ReportList::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    if (!m_contextMenu) {
      event->accept();  // a list without a menu ignores right clicks altogether
      return;
    }
    QTableView::mousePressEvent(event);
    emit contextMenuRequested(event->globalPosition().toPoint());
    return;
  }
  const int row = HitRow(event->position().toPoint());
  QTableView::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) emit rowClicked(row);
}

void ReportList::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse's was answered on the press; a list without a menu keeps it from its parent.
  event->accept();
  if (m_contextMenu && event->reason() == QContextMenuEvent::Keyboard)
    emit contextMenuRequested(viewport()->mapToGlobal(event->pos()));
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    mousePressEvent(event);  // a second press of another button
    return;
  }
  const int row = HitRow(event->position().toPoint());
  QTableView::mouseDoubleClickEvent(event);
  emit rowDoubleClicked(row);
}

void ReportList::selectionChanged(const QItemSelection& selected,
                                  const QItemSelection& deselected) {
  QTableView::selectionChanged(selected, deselected);
  // A newly selected row is shown highlighted at once; note it now rather than waiting
  // for the paint, so that a menu opened by the same click sees it.
  // Range by range, not index by index: a block of 100,000 rows is one range.
  int last = -1;
  for (const QItemSelectionRange& range : selected)
    for (int row = range.bottom(); row >= range.top() && row > last; --row)
      if (selectionModel()->isRowSelected(row, QModelIndex())) {
        last = row;
        break;
      }
  if (last >= 0) m_currentRow = last;
}

void ReportList::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  const QModelIndex focus = currentIndex();
  if (!hasFocus() || !focus.isValid() || GetColumnCount() == 0) return;
  QRect rowRect = visualRect(m_model->index(focus.row(), 0));
  rowRect = rowRect.united(visualRect(m_model->index(focus.row(), GetColumnCount() - 1)));
  if (!rowRect.isValid()) return;
  QPainter painter(viewport());
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = rowRect;
  option.backgroundColor = palette().color(QPalette::Active, QPalette::Highlight);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void ReportList::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateRowHeight();
}

void ReportList::UpdateRowHeight() {
  // The row height follows the font, as the list measured it again on a font change.
  verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
}

}  // namespace ts::controls
