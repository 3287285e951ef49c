#include "controls/ResultList.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <unordered_set>

namespace ts::controls {

namespace {

// Paints a cell: the highlight or the model's background, and the text with the list's insets.
class ResultListDelegate : public QStyledItemDelegate {
 public:
  explicit ResultListDelegate(ResultList* list) : QStyledItemDelegate(list), m_list(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int row = index.row();
    const int column = index.column();
    // The selection is shown also without focus.
    const bool highlighted = option.state & QStyle::State_Selected;

    painter->save();
    const QPalette& palette = option.palette;
    QColor text = index.data(Qt::ForegroundRole).value<QColor>();
    if (highlighted) {
      painter->fillRect(option.rect, palette.color(QPalette::Active, QPalette::Highlight));
      text = palette.color(QPalette::Active, QPalette::HighlightedText);
    } else {
      painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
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
    if (m_list->hasFocus() && m_list->currentIndex().row() == row) {
      painter->setPen(QPen(text, 1, Qt::DotLine));
      const QRect r = option.rect.adjusted(0, 0, -1, -1);
      painter->drawLine(r.topLeft(), r.topRight());
      painter->drawLine(r.bottomLeft(), r.bottomRight());
      if (column == 0) painter->drawLine(r.topLeft(), r.bottomLeft());
      if (column == ResultListModel::kColumns - 1) painter->drawLine(r.topRight(), r.bottomRight());
    }
    painter->restore();
  }

 private:
  const ResultList* m_list;
};

}  // namespace

ResultList::ResultList(QWidget* parent) : QTableView(parent), m_model(new ResultListModel(this)) {
  // The font first: set after the model, it would lay out and measure the headers twice.
  setFont(ListFont());
  setModel(m_model);
  setItemDelegate(new ResultListDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setFrameShape(QFrame::StyledPanel);
  setFocusPolicy(Qt::StrongFocus);
  // Tab goes on to the next control; the arrow keys move between rows.
  setTabKeyNavigation(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  FitRowHeight();
}

ResultList::~ResultList() = default;

QFont ResultList::ListFont() {
  // A cell height of 14 is an em of about 12 pixels.
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(12);
  font.setBold(true);
  return font;
}

void ResultList::FitRowHeight() {
  verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 2);
}

void ResultList::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    FitRowHeight();
    m_digitsAlike.reset();
  }
}

void ResultList::Fill(const std::vector<std::string>& words,
                      const std::vector<std::string>& counts) {
  m_currentRow.Reset();
  m_model->SetRows(words, counts);
}

void ResultList::Empty() { m_model->SetRows({}, {}); }

namespace {

constexpr char kNumberCharacters[] = "0123456789,.";

bool IsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of(kNumberCharacters) == std::string::npos;
}

// The number with every digit a zero: as wide as the number itself where digits are alike.
std::string ZeroedDigits(std::string number) {
  for (char& c : number)
    if (c >= '1' && c <= '9') c = '0';
  return number;
}

// Whether every digit takes the room of a zero, alone and beside any digit or separator.
// Fonts place glyphs one pair at a time, so then any two numbers that differ only in their
// digits are equally wide.
bool DigitsAlike(const QFont& font) {
  const QFontMetricsF metrics(font);
  const auto zeroed = [](char c) { return c >= '1' && c <= '9' ? '0' : c; };
  for (const char* x = kNumberCharacters; *x; ++x) {
    if (metrics.horizontalAdvance(QString(QLatin1Char(*x))) !=
        metrics.horizontalAdvance(QString(QLatin1Char(zeroed(*x)))))
      return false;
    for (const char* y = kNumberCharacters; *y; ++y) {
      const char pair[] = {*x, *y, '\0'};
      const char zeroedPair[] = {zeroed(*x), zeroed(*y), '\0'};
      if (metrics.horizontalAdvance(QLatin1String(pair)) !=
          metrics.horizontalAdvance(QLatin1String(zeroedPair)))
        return false;
    }
  }
  return true;
}

// Measuring the digit pairs costs about as much as measuring this many counts.
constexpr std::size_t kDigitCheckCost = 160;

}  // namespace

int ResultList::CountColumnWidth(int least) const {
  const QFontMetrics metrics(font());
  // The painted insets: two space widths on either side.
  const int insets = 4 * metrics.horizontalAdvance(QLatin1Char(' '));
  // A text takes microseconds to measure and a long page has thousands of counts: each text
  // is measured once, and on a long list the numbers that differ only in their digits too.
  const std::vector<std::string>& counts = Counts();
  if (counts.size() > kDigitCheckCost && !m_digitsAlike) m_digitsAlike = DigitsAlike(font());
  const bool zeroDigits = counts.size() > kDigitCheckCost && *m_digitsAlike;
  std::unordered_set<std::string> measured;
  int width = least;
  for (const std::string& count : counts) {
    std::string shape = zeroDigits && IsNumber(count) ? ZeroedDigits(count) : count;
    if (!measured.insert(shape).second) continue;
    width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(shape)) + insets);
  }
  return width;
}

void ResultList::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  m_currentRow.NotePainted(*this, event->region());
}

void ResultList::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  // Only a left double click looks a phrase up; another button's would start an unasked search.
  if (event->button() == Qt::LeftButton) emit rowActivated();
  event->accept();
}

void ResultList::mousePressEvent(QMouseEvent* event) {
  QTableView::mousePressEvent(event);
  if (event->button() == Qt::RightButton)
    emit contextMenuRequested(event->globalPosition().toPoint());
}

void ResultList::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse's was answered on the press.
  event->accept();
  if (event->reason() == QContextMenuEvent::Keyboard)
    emit contextMenuRequested(viewport()->mapToGlobal(event->pos()));
}

}  // namespace ts::controls
