#include "controls/ReportList.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <algorithm>

#include "controls/ResultList.h"
#include "core/Text.h"

namespace ts::controls {

namespace {

using core::Q;

// Paints each cell of a row: the highlight or the model's background, then its text with the
// list's insets, the second marker in its three pieces.
class ReportListDelegate : public QStyledItemDelegate {
 public:
  explicit ReportListDelegate(ReportList* list) : QStyledItemDelegate(list), m_list(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool highlighted = option.state & QStyle::State_Selected;

    painter->save();
    painter->setClipRect(option.rect);
    const QPalette& palette = m_list->palette();
    const QColor rowText = highlighted ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                       : QColor(Qt::black);
    painter->fillRect(option.rect, highlighted
                                       ? palette.color(QPalette::Active, QPalette::Highlight)
                                       : index.data(Qt::BackgroundRole).value<QColor>());

    const QFont font = m_list->font();
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const int offset = 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    const std::string text = index.data().toString().toStdString();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const QVariant ownColour = index.data(Qt::ForegroundRole);
    painter->setPen(ownColour.isValid() ? ownColour.value<QColor>() : rowText);

    QRect rect = option.rect;
    if (index.column() == 0) {
      rect.adjust(offset / 2, 0, -offset, 0);
      DrawPiece(painter, metrics, rect, text, flags);
    } else if (!text.empty()) {
      rect.adjust(offset, 0, -offset, 0);
      if (core::EqualsNoCase(text, kDnsErrorMarker)) {
        rect.setLeft(rect.left() + DrawPiece(painter, metrics, rect, kDnsErrorHead, flags));
        painter->setPen(kMarkerColour);
        rect.setLeft(rect.left() + DrawPiece(painter, metrics, rect, kDnsErrorRed, flags));
        painter->setPen(rowText);
        DrawPiece(painter, metrics, rect, kDnsErrorTail, flags);
      } else {
        DrawPiece(painter, metrics, rect, text, flags);
      }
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

  const ReportList* m_list;
};

}  // namespace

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
    setColumnWidth(static_cast<int>(i), std::max(0, widths[i]));
}

void ReportList::SetMultipleSelection(bool multiple) {
  setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                            : QAbstractItemView::SingleSelection);
}

void ReportList::AddToSelection(int row) {
  if (row < 0 || row >= m_model->rowCount()) return;
  const QModelIndex index = m_model->index(row, 0);
  const auto mode = selectionMode() == QAbstractItemView::SingleSelection
                        ? QItemSelectionModel::ClearAndSelect
                        : QItemSelectionModel::Select;
  selectionModel()->select(index, mode | QItemSelectionModel::Rows);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

std::vector<int> ReportList::SelectedRows() const {
  // Read from the ranges: selectedRows() checks every row against every range again. Rows
  // are selected whole here, so each range covers whole rows.
  std::vector<int> rows;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void ReportList::ScrollToRow(int row) {
  if (row < 0 || row >= m_model->rowCount()) return;
  scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
}

void ReportList::SelectRows(std::vector<int> rows) {
  // One selection of whole runs: selecting row by row costs the selection model a merge of
  // everything selected so far each time.
  std::sort(rows.begin(), rows.end());
  QItemSelection selection;
  const int lastColumn = std::max(0, m_model->columnCount() - 1);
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
  // A menu opened by the click that selected acts on the new row.
  m_currentRow.NoteSelected(*this, selected);
}

void ReportList::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  m_currentRow.NotePainted(*this, event->region());
  const QModelIndex focus = currentIndex();
  if (!hasFocus() || !focus.isValid() || m_model->columnCount() == 0) return;
  QRect rowRect = visualRect(m_model->index(focus.row(), 0));
  rowRect = rowRect.united(visualRect(m_model->index(focus.row(), m_model->columnCount() - 1)));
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
