#include "controls/CDrawList.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <algorithm>

#include "controls/CBigList.h"
#include "platform/Page.h"
#include "core/Text.h"

namespace ts {

const MenuDef& SitePopMenu() {
  static const MenuDef menu = {
      {ID_SITE_DELETE, "&Delete", {}},
      {ID_SITE_CLEAR_ALL, "Clear &All", {}},
      MenuItem::Separator(),
      {ID_SITE_CHECK_AGAIN, "&Check Again", {}},
      MenuItem::Separator(),
      {0,
       "Sort",
       {{ID_SITE_SORT_SITE, "&Site wise", {}},
        {ID_SITE_SORT_RANK, "&Rank Wise", {}},
        {ID_SITE_SORT_LINKS, "&Visit Wise", {}}}},
      {ID_SITE_COPY_SELECTION, "&Copy Selection", {}},
      {ID_SITE_COPY_ALL, "C&opy All", {}},
      MenuItem::Separator(),
      {ID_SITE_BROWSE, "&Browse Website", {}},
      {ID_SITE_OPEN_ALEXA, "&Open Alexa Data", {}},
  };
  return menu;
}

std::set<int> SitePopMenuGreyed(int rowCount, int currentRow) {
  std::set<int> greyed;
  if (rowCount <= 0) {
    greyed.insert({ID_SITE_CLEAR_ALL, ID_SITE_SORT_SITE, ID_SITE_SORT_RANK, ID_SITE_SORT_LINKS,
                   ID_SITE_COPY_ALL});
  }
  if (rowCount <= 0 || currentRow < 0 || currentRow >= rowCount) {
    greyed.insert({ID_SITE_DELETE, ID_SITE_CHECK_AGAIN, ID_SITE_OPEN_ALEXA, ID_SITE_BROWSE,
                   ID_SITE_COPY_SELECTION});
  }
  return greyed;
}

QColor ColorFromColorRef(unsigned colorRef) {
  return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                static_cast<int>((colorRef >> 16) & 0xFF));
}

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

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

// Paints each cell of a row: the row's background, then its text with the list's insets.
class DrawListDelegate : public QStyledItemDelegate {
public:
  explicit DrawListDelegate(CDrawList* list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int row = index.row();
    const bool highlighted = option.state & QStyle::State_Selected;
    if (highlighted) list_->NoteDrawnHighlighted(row);

    painter->save();
    painter->setClipRect(option.rect);
    const QPalette& palette = list_->palette();
    const QColor textColour = highlighted
                                  ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                  : QColor(Qt::black);
    const QColor background =
        highlighted ? palette.color(QPalette::Active, QPalette::Highlight)
                    : ColorFromColorRef(row % 2 == 0 ? kDrawListEvenRow : kDrawListOddRow);
    painter->fillRect(option.rect, background);

    const QFont font = list_->font();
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
      if (EqualsNoCase(text, kAvailableMarker)) painter->setPen(QColor(255, 0, 0));
      if (EqualsNoCase(text, kDnsErrorMarker)) {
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

  CDrawList* list_;
};

CDrawList::CDrawList(QWidget* parent) : QTableView(parent), model_(new QStandardItemModel(this)) {
  setModel(model_);
  setItemDelegate(new DrawListDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  setWordWrap(false);
  setSortingEnabled(false);
  setTabKeyNavigation(false);
  setContextMenuPolicy(Qt::PreventContextMenu);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { OnHeaderClicked(column); });

  // The same font as the keyword result list.
  setFont(CBigList::ListFont());
  UpdateRowHeight();
}

CDrawList::~CDrawList() = default;

void CDrawList::SetColumns(const std::vector<std::string>& headings,
                           const std::vector<int>& widths) {
  model_->setColumnCount(static_cast<int>(headings.size()));
  for (std::size_t i = 0; i < headings.size(); ++i)
    model_->setHorizontalHeaderItem(static_cast<int>(i), new QStandardItem(Q(headings[i])));
  for (std::size_t i = 0; i < widths.size() && i < headings.size(); ++i)
    SetColumnWidth(static_cast<int>(i), widths[i]);
}

void CDrawList::SetColumnWidth(int column, int width) { setColumnWidth(column, std::max(0, width)); }

int CDrawList::GetColumnCount() const { return model_->columnCount(); }

void CDrawList::SetMultipleSelection(bool multiple) {
  setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                            : QAbstractItemView::SingleSelection);
}

int CDrawList::GetItemCount() const { return model_->rowCount(); }

int CDrawList::InsertItem(int row, const std::vector<std::string>& texts) {
  row = std::clamp(row, 0, GetItemCount());
  QList<QStandardItem*> items;
  const int columns = std::max(1, GetColumnCount());
  for (int c = 0; c < columns; ++c) {
    auto* item = new QStandardItem(
        static_cast<std::size_t>(c) < texts.size() ? Q(texts[static_cast<std::size_t>(c)]) : QString());
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    items.append(item);
  }
  model_->insertRow(row, items);
  return row;
}

int CDrawList::AppendItem(const std::vector<std::string>& texts) {
  return InsertItem(GetItemCount(), texts);
}

void CDrawList::SetItemText(int row, int column, const std::string& text) {
  if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return;
  if (QStandardItem* item = model_->item(row, column)) {
    item->setText(Q(text));
  } else {
    auto* created = new QStandardItem(Q(text));
    created->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    model_->setItem(row, column, created);
  }
}

std::string CDrawList::GetItemText(int row, int column) const {
  if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return {};
  const QStandardItem* item = model_->item(row, column);
  return item ? item->text().toStdString() : std::string();
}

std::vector<std::string> CDrawList::GetRowTexts(int row) const {
  std::vector<std::string> texts;
  for (int c = 0; c < GetColumnCount(); ++c) texts.push_back(GetItemText(row, c));
  return texts;
}

bool CDrawList::DeleteItem(int row) {
  if (row < 0 || row >= GetItemCount()) return false;
  return model_->removeRow(row);
}

void CDrawList::DeleteAllItems() {
  model_->removeRows(0, model_->rowCount());
}

void CDrawList::SelectItem(int row) {
  if (row < 0 || row >= GetItemCount()) return;
  const QModelIndex index = model_->index(row, 0);
  const auto mode = selectionMode() == QAbstractItemView::SingleSelection
                        ? QItemSelectionModel::ClearAndSelect
                        : QItemSelectionModel::Select;
  selectionModel()->select(index, mode | QItemSelectionModel::Rows);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void CDrawList::DeselectItem(int row) {
  if (row < 0 || row >= GetItemCount()) return;
  selectionModel()->select(model_->index(row, 0),
                           QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void CDrawList::ClearSelected() { selectionModel()->clearSelection(); }

bool CDrawList::IsItemSelected(int row) const {
  return row >= 0 && row < GetItemCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

std::vector<int> CDrawList::GetSelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void CDrawList::EnsureVisible(int row) {
  if (row < 0 || row >= GetItemCount()) return;
  scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible);
}

int CDrawList::GetSelectedWords(std::vector<std::string>& words) const {
  words.clear();
  for (int row : GetSelectedRows()) words.push_back(FirstChars(GetItemText(row, 1), kWordBufferChars - 1));
  return static_cast<int>(words.size());
}

void CDrawList::DeleteRowByWord(const std::string& word) {
  for (int row = GetItemCount() - 1; row >= 0; --row) {
    if (EqualsNoCase(GetItemText(row, 1), word)) {
      DeleteItem(row);
      return;
    }
  }
}

int CDrawList::SelectWords(const std::vector<std::string>& words) {
  int found = 0;
  for (const std::string& word : words) {
    for (int row = 0; row < GetItemCount(); ++row) {
      if (!EqualsNoCase(GetItemText(row, 1), word)) continue;
      selectionModel()->select(model_->index(row, 0),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
      if (found == 0) EnsureVisible(row);
      ++found;
      break;
    }
  }
  return found;
}

bool CDrawList::IsSitePopActive() const {
  if (!sitePopPage_ || !sitePopPage_->HasWindow()) return false;
  const CPropertySheet* sheet = sitePopPage_->GetParentSheet();
  return !sheet || sheet->GetActivePage() == sitePopPage_;
}

int CDrawList::HitRow(const QPoint& viewportPos) const {
  const QModelIndex index = indexAt(viewportPos);
  return index.isValid() ? index.row() : -1;
}

void CDrawList::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    if (!IsSitePopActive()) {
      event->accept();  // the pad's list ignores right clicks altogether
      return;
    }
    QTableView::mousePressEvent(event);
    ShowSiteMenu(event->globalPosition().toPoint());
    return;
  }
  const int row = HitRow(pos);
  QTableView::mousePressEvent(event);
  if (event->button() == Qt::LeftButton && IsSitePopActive())
    PostMessage(sitePopPage_->GetSafeHwnd(), WM_SITE_ROWCLICK, SITE_ROWCLICK_WPARAM, row);
}

void CDrawList::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    mousePressEvent(event);  // a second press of another button
    return;
  }
  if (!IsSitePopActive()) {
    QTableView::mouseDoubleClickEvent(event);
    return;
  }
  const int row = HitRow(event->position().toPoint());
  QTableView::mouseDoubleClickEvent(event);
  const HWnd page = sitePopPage_->GetSafeHwnd();
  PostMessage(page, WM_SITE_ROWCLICK, SITE_ROWCLICK_WPARAM, row);
  PostCommand(page, IDC_GO);
}

void CDrawList::ShowSiteMenu(const QPoint& globalPos) {
  const std::set<int> greyed = SitePopMenuGreyed(GetItemCount(), currentRow_);
  const int id = TrackPopupMenu(SitePopMenu(), globalPos, greyed);
  if (id == 0 || !sitePopPage_) return;
  // The main window owns the menu; it passes the command on to its active page.
  const CPropertySheet* sheet = sitePopPage_->GetParentSheet();
  PostCommand(sheet && sheet->HasWindow() ? sheet->GetSafeHwnd() : sitePopPage_->GetSafeHwnd(),
              id);
}

void CDrawList::OnHeaderClicked(int column) {
  if (column >= 0 && IsSitePopActive() && sortHandler_) sortHandler_(column - 1);
}

void CDrawList::selectionChanged(const QItemSelection& selected,
                                 const QItemSelection& deselected) {
  QTableView::selectionChanged(selected, deselected);
  // A newly selected row is shown highlighted at once; note it now rather than waiting
  // for the paint, so that a menu opened by the same click sees it.
  int last = -1;
  for (const QModelIndex& index : selected.indexes())
    if (selectionModel()->isRowSelected(index.row(), QModelIndex())) last = std::max(last, index.row());
  if (last >= 0) currentRow_ = last;
}

void CDrawList::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  const QModelIndex focus = currentIndex();
  if (!hasFocus() || !focus.isValid() || GetColumnCount() == 0) return;
  QRect rowRect = visualRect(model_->index(focus.row(), 0));
  rowRect = rowRect.united(visualRect(model_->index(focus.row(), GetColumnCount() - 1)));
  if (!rowRect.isValid()) return;
  QPainter painter(viewport());
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = rowRect;
  option.backgroundColor = palette().color(QPalette::Active, QPalette::Highlight);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void CDrawList::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateRowHeight();
}

void CDrawList::UpdateRowHeight() {
  // The row height follows the font, as the list measured it again on a font change.
  verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
}

}  // namespace ts
