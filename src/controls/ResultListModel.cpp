#include "controls/ResultListModel.h"

namespace ts::controls {

namespace {

const char* const kColumnTitles[] = {"SlNo.", "Words", "Count"};

}  // namespace

void ResultListModel::SetRows(const std::vector<std::string>& words,
                              const std::vector<std::string>& counts) {
  beginResetModel();
  m_words = words;
  m_counts = counts;
  endResetModel();
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_words.size());
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kNumberColumn: return QString::number(index.row() + 1);
        case kWordsColumn: return QString::fromStdString(m_words[row]);
        case kCountColumn:
          return row < m_counts.size() ? QString::fromStdString(m_counts[row]) : QString();
        default: return {};
      }
    case Qt::BackgroundRole: return row % 2 == 0 ? kResultListEvenRow : kResultListOddRow;
    case Qt::ForegroundRole: return QColor(Qt::black);
    default: return {};
  }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole && section >= 0 && section < kColumns)
    return QString::fromLatin1(kColumnTitles[section]);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace ts::controls
