#include "suggest/SuggestModel.h"

#include <QSet>
#include <limits>

namespace ts::suggest {

SuggestModel::SuggestModel(QObject* parent) : QAbstractTableModel(parent) {}

void SuggestModel::Reset(const std::vector<std::string>& services) { Show(services, {}); }

void SuggestModel::Show(const std::vector<std::string>& services, std::vector<MergedRow> rows) {
  beginResetModel();
  m_services = services;
  m_list = MergedList(static_cast<int>(services.size()));
  m_list.Assign(std::move(rows));
  endResetModel();
}

void SuggestModel::Add(int service, const std::vector<std::string>& suggestions) {
  if (service < 0 || service >= m_list.ServiceCount()) return;
  // Rows listed before this answer change in place; its new phrases go in as one block, so a
  // sorted view places them in one pass instead of once per row.
  struct Fresh {
    const std::string* phrase;
    int position;
  };
  std::vector<Fresh> fresh;
  QSet<QString> freshKeys;
  for (std::size_t i = 0; i < suggestions.size(); ++i) {
    const std::string& phrase = suggestions[i];
    const int position = static_cast<int>(i) + 1;
    const QString key = MergedList::KeyOf(phrase);
    if (key.isEmpty()) continue;
    const int row = m_list.Find(phrase);
    if (row < 0) {
      fresh.push_back({&phrase, position});
      freshKeys.insert(key);
    } else if (m_list.Add(service, phrase, position) == MergedList::Outcome::Improved) {
      // Per row: one change over a range makes a sorted view compare every row in it.
      emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
  }
  if (fresh.empty()) return;
  const int end = rowCount();
  beginInsertRows(QModelIndex(), end, end + static_cast<int>(freshKeys.size()) - 1);
  for (const Fresh& f : fresh) m_list.Add(service, *f.phrase, f.position);
  endInsertRows();
}

const std::string& SuggestModel::PhraseAt(int row) const {
  return m_list.Rows().at(static_cast<std::size_t>(row)).phrase;
}

core::CsvRecord SuggestModel::HeaderTexts() const {
  core::CsvRecord header{"Phrase", "Services"};
  header.insert(header.end(), m_services.begin(), m_services.end());
  return header;
}

core::CsvRecord SuggestModel::RowTexts(int row) const {
  const MergedRow& r = m_list.Rows().at(static_cast<std::size_t>(row));
  core::CsvRecord texts{r.phrase, std::to_string(r.Services())};
  for (int p : r.positions) texts.push_back(p > 0 ? std::to_string(p) : std::string());
  return texts;
}

int SuggestModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_list.Rows().size());
}

int SuggestModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kFirstServiceColumn + static_cast<int>(m_services.size());
}

QVariant SuggestModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const MergedRow& row = m_list.Rows()[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  if (role == Qt::DisplayRole) {
    if (column == kPhraseColumn) return QString::fromStdString(row.phrase);
    if (column == kServicesColumn) return row.Services();
    const int p = row.positions.at(static_cast<std::size_t>(column - kFirstServiceColumn));
    return p > 0 ? QVariant(p) : QVariant(QString());
  }
  if (role == Qt::TextAlignmentRole && column != kPhraseColumn)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant SuggestModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == kPhraseColumn) return QStringLiteral("Phrase");
  if (section == kServicesColumn) return QStringLiteral("Services");
  const int service = section - kFirstServiceColumn;
  if (service >= 0 && service < static_cast<int>(m_services.size()))
    return QString::fromStdString(m_services[static_cast<std::size_t>(service)]);
  return {};
}

Qt::ItemFlags SuggestModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

SuggestSortModel::SuggestSortModel(QObject* parent) : QSortFilterProxyModel(parent) {
  setDynamicSortFilter(true);
}

void SuggestSortModel::SetSource(SuggestModel* model) {
  m_model = model;
  setSourceModel(model);
}

int SuggestSortModel::SourceRow(int row) const {
  const QModelIndex source = mapToSource(index(row, 0));
  return source.isValid() ? source.row() : -1;
}

bool SuggestSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const auto& rows = m_model->List().Rows();
  const MergedRow& a = rows.at(static_cast<std::size_t>(left.row()));
  const MergedRow& b = rows.at(static_cast<std::size_t>(right.row()));
  const int column = left.column();
  const bool descending = sortOrder() == Qt::DescendingOrder;
  auto blankLast = [](int p) { return p > 0 ? p : std::numeric_limits<int>::max(); };
  int order = 0;  // < 0: a before b in ascending order
  if (column == SuggestModel::kServicesColumn) {
    order = a.Services() - b.Services();
    // Counted in the other direction, so that descending puts the best position first.
    if (order == 0)
      order = blankLast(b.Best()) < blankLast(a.Best())   ? -1
              : blankLast(a.Best()) < blankLast(b.Best()) ? 1
                                                          : 0;
  } else if (column >= SuggestModel::kFirstServiceColumn) {
    const auto service = static_cast<std::size_t>(column - SuggestModel::kFirstServiceColumn);
    const int pa = blankLast(a.positions.at(service)), pb = blankLast(b.positions.at(service));
    order = pa < pb ? -1 : pa > pb ? 1 : 0;
  }
  if (order != 0) return order < 0;
  // Ties, and the phrase column itself, go by phrase; ascending whichever way the rest goes.
  const int byPhrase = MergedList::KeyOf(a.phrase).compare(MergedList::KeyOf(b.phrase));
  if (column == SuggestModel::kPhraseColumn) return byPhrase < 0;
  return descending ? byPhrase > 0 : byPhrase < 0;
}

}  // namespace ts::suggest
