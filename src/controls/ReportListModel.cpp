#include "controls/ReportListModel.h"

#include "core/Text.h"

namespace ts::controls {

using core::Q;

void ReportListModel::SetHeadings(std::vector<std::string> headings) {
  beginResetModel();
  m_headings = std::move(headings);
  for (Row& row : m_rows) row.resize(m_headings.size());
  endResetModel();
}

void ReportListModel::SetRows(std::vector<Row> rows) {
  beginResetModel();
  m_rows = std::move(rows);
  for (Row& row : m_rows) row.resize(m_headings.size());
  endResetModel();
}

void ReportListModel::AppendRows(std::vector<Row> rows) {
  if (rows.empty()) return;
  const int first = rowCount();
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  for (Row& row : rows) {
    row.resize(m_headings.size());
    m_rows.push_back(std::move(row));
  }
  endInsertRows();
}

void ReportListModel::SetRow(int row, Row texts) {
  if (row < 0 || row >= rowCount()) return;
  texts.resize(m_headings.size());
  Row& shown = m_rows[static_cast<std::size_t>(row)];
  // Only the cells that change are repainted.
  for (std::size_t column = 0; column < texts.size(); ++column) {
    if (shown[column] == texts[column]) continue;
    shown[column] = std::move(texts[column]);
    const QModelIndex cell = index(row, static_cast<int>(column));
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::ForegroundRole});
  }
}

const std::string& ReportListModel::Text(int row, int column) const {
  return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

int ReportListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ReportListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole: return Q(Text(index.row(), index.column()));
    case Qt::BackgroundRole: return index.row() % 2 == 0 ? kReportListEvenRow : kReportListOddRow;
    case Qt::ForegroundRole:
      // Only a marker has a colour of its own; other text takes the row's.
      if (index.column() > 0 &&
          core::EqualsNoCase(Text(index.row(), index.column()), kAvailableMarker))
        return kMarkerColour;
      return {};
    default: return {};
  }
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount())
    return {};
  return Q(m_headings[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags ReportListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace ts::controls
