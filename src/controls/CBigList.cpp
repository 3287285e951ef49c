#include "controls/CBigList.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace ts {

namespace {

const char* const kColumnTitles[] = {"SlNo.", "Words", "Count"};
constexpr int kColumns = 3;

QColor FromColorRef(unsigned c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

class BigListDelegate : public QStyledItemDelegate {
public:
  explicit BigListDelegate(CBigList* list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int row = index.row();
    const int column = index.column();
    // The selection is shown also without focus.
    const bool highlighted = option.state & QStyle::State_Selected;
    if (highlighted) list_->NoteHighlighted(row);

    painter->save();
    const QPalette& palette = option.palette;
    QColor text(Qt::black);
    if (highlighted) {
      painter->fillRect(option.rect, palette.color(QPalette::Active, QPalette::Highlight));
      text = palette.color(QPalette::Active, QPalette::HighlightedText);
    } else {
      painter->fillRect(option.rect, FromColorRef(row % 2 == 0 ? kBigListEvenRow : kBigListOddRow));
    }
    painter->setFont(option.font);
    const QFontMetrics metrics(option.font);
    const int offset = 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    const QRect area = column == 0 ? option.rect.adjusted(offset / 2, 0, -offset, 0)
                                   : option.rect.adjusted(offset, 0, -offset, 0);
    const QString cell = index.data(Qt::DisplayRole).toString();
    if (!cell.isEmpty()) {
      painter->setPen(text);
      painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        metrics.elidedText(cell, Qt::ElideRight, std::max(area.width(), 0)));
    }
    // The focus frame goes round the whole row.
    if (list_->hasFocus() && list_->currentIndex().row() == row) {
      painter->setPen(QPen(text, 1, Qt::DotLine));
      const QRect r = option.rect.adjusted(0, 0, -1, -1);
      painter->drawLine(r.topLeft(), r.topRight());
      painter->drawLine(r.bottomLeft(), r.bottomRight());
      if (column == 0) painter->drawLine(r.topLeft(), r.bottomLeft());
      if (column == kColumns - 1) painter->drawLine(r.topRight(), r.bottomRight());
    }
    painter->restore();
  }

private:
  CBigList* list_;
};

}  // namespace

class CBigListModel : public QAbstractTableModel {
public:
  explicit CBigListModel(CBigList* list) : QAbstractTableModel(list), list_(list) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : rows_;
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : kColumns;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return QString::fromStdString(list_->GetItemText(index.row(), index.column()));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kColumns)
      return QString::fromLatin1(kColumnTitles[section]);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }
  void SetRows(int rows) {
    beginResetModel();
    rows_ = std::max(rows, 0);
    endResetModel();
  }
  int Rows() const { return rows_; }

private:
  CBigList* list_;
  int rows_ = 0;
};

CBigList::CBigList(QWidget* parent) : QTableView(parent), m_model(new CBigListModel(this)) {
  // The font first: set after the model, it would lay out and measure the headers twice.
  setFont(ListFont());
  setModel(m_model);
  setItemDelegate(new BigListDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setFrameShape(QFrame::StyledPanel);
  setFocusPolicy(Qt::StrongFocus);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  FitRowHeight();
}

CBigList::~CBigList() = default;

QFont CBigList::ListFont() {
  // A cell height of 14 is an em of about 12 pixels.
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(12);
  font.setBold(true);
  return font;
}

void CBigList::FitRowHeight() {
  verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 2);
}

void CBigList::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitRowHeight();
}

void CBigList::Fill(const std::vector<std::string>& words, const std::vector<std::string>& counts) {
  DeleteAllItems();
  m_currentRow = -1;
  m_words = words;
  m_counts = counts;
  SetItemCount(static_cast<int>(m_words.size()));
}

void CBigList::Empty() {
  m_words.clear();
  m_counts.clear();
  DeleteAllItems();
}

void CBigList::DeleteAllItems() { m_model->SetRows(0); }

void CBigList::SetItemCount(int count) { m_model->SetRows(count); }

int CBigList::GetItemCount() const { return m_model->Rows(); }

std::string CBigList::GetItemText(int row, int column) const {
  if (row < 0) return {};
  const auto i = static_cast<std::size_t>(row);
  switch (column) {
    case 0:
      return std::to_string(row + 1);
    case 1:
      return i < m_words.size() ? m_words[i] : std::string();
    case 2:
      return i < m_words.size() && i < m_counts.size() ? m_counts[i] : std::string();
    default:
      return {};
  }
}

void CBigList::SetColumnWidth(int column, int width) { setColumnWidth(column, width); }

void CBigList::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  // Only a left double click looks a phrase up; another button's would start an unasked search.
  if (event->button() == Qt::LeftButton) PostMessage(m_mainWindow, WM_LOOKUP_SELECTED, 0, 0);
  event->accept();
}

void CBigList::mousePressEvent(QMouseEvent* event) {
  QTableView::mousePressEvent(event);
  if (event->button() != Qt::RightButton || m_menu.empty()) return;
  const int id = TrackPopupMenu(m_menu, event->globalPosition().toPoint());
  if (id != 0) PostCommand(m_mainWindow, id);
}

}  // namespace ts
