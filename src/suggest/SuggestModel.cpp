#include "suggest/SuggestModel.h"

#include <QDateTime>
#include <QSet>
#include <limits>

namespace ts::suggest {

namespace {

const char* ChangeName(Change change) {
  switch (change) {
    case Change::New: return "new";
    case Change::Moved: return "moved";
    case Change::Dropped: return "dropped";
    case Change::Same: break;
  }
  return "same";
}

std::string MovedText(int moved) {
  if (moved > 0) return "up " + std::to_string(moved);
  if (moved < 0) return "down " + std::to_string(-moved);
  return {};
}

int BlankLast(int p) { return p > 0 ? p : std::numeric_limits<int>::max(); }

}  // namespace

std::string SnapshotTime(std::int64_t takenMs) {
  return QDateTime::fromMSecsSinceEpoch(takenMs)
      .toLocalTime()
      .toString(QStringLiteral("yyyy-MM-dd hh:mm"))
      .toStdString();
}

bool ShownBefore(const MergedRow& a, Change aChange, const MergedRow& b, Change bChange) {
  const bool aDropped = aChange == Change::Dropped, bDropped = bChange == Change::Dropped;
  if (aDropped != bDropped) return bDropped;
  if (a.Services() != b.Services()) return a.Services() > b.Services();
  if (BlankLast(a.Best()) != BlankLast(b.Best())) return BlankLast(a.Best()) < BlankLast(b.Best());
  return MergedList::KeyOf(a.phrase) < MergedList::KeyOf(b.phrase);
}

SuggestModel::SuggestModel(QObject* parent) : QAbstractTableModel(parent) {}

void SuggestModel::Reset(const std::vector<std::string>& services) { Show(services, {}); }

void SuggestModel::Show(const std::vector<std::string>& services, std::vector<MergedRow> rows) {
  beginResetModel();
  m_services = services;
  m_list = MergedList(static_cast<int>(services.size()));
  m_list.Assign(std::move(rows));
  m_comparison.reset();
  endResetModel();
}

void SuggestModel::SetComparison(std::optional<Comparison> comparison) {
  beginResetModel();
  m_comparison = std::move(comparison);
  endResetModel();
}

void SuggestModel::Add(int service, const std::vector<std::string>& suggestions, int rank,
                       const std::string& group) {
  if (service < 0 || service >= m_list.ServiceCount()) return;
  // Answers belong to the list as it is; a comparison no longer holds.
  if (m_comparison) SetComparison(std::nullopt);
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
    } else if (m_list.Add(service, phrase, position, rank, group) ==
               MergedList::Outcome::Improved) {
      // Per row: a sorted view re-sorts every row of a changed range, most of them unchanged.
      emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
  }
  if (fresh.empty()) return;
  const int end = rowCount();
  beginInsertRows(QModelIndex(), end, end + static_cast<int>(freshKeys.size()) - 1);
  for (const Fresh& f : fresh) m_list.Add(service, *f.phrase, f.position, rank, group);
  endInsertRows();
}

const ComparedRow* SuggestModel::ComparedAt(int row) const {
  if (!m_comparison) return nullptr;
  return &m_comparison->rows.at(static_cast<std::size_t>(row));
}

const MergedRow& SuggestModel::RowAt(int row) const {
  if (const ComparedRow* compared = ComparedAt(row)) return compared->row;
  return m_list.Rows().at(static_cast<std::size_t>(row));
}

QString SuggestModel::PhraseKeyAt(int row) const {
  // A search's rows keep theirs; a comparison, shown once, makes them when asked.
  if (const ComparedRow* compared = ComparedAt(row)) return MergedList::KeyOf(compared->row.phrase);
  return m_list.KeyAt(row);
}

int SuggestModel::MovedAt(int row) const {
  const ComparedRow* compared = ComparedAt(row);
  return compared ? compared->moved : 0;
}

Change SuggestModel::ChangeAt(int row) const {
  const ComparedRow* compared = ComparedAt(row);
  return compared ? compared->change : Change::Same;
}

core::CsvRecord SuggestModel::HeaderTexts() const {
  core::CsvRecord header{"Phrase", "Group", "Services"};
  header.insert(header.end(), m_services.begin(), m_services.end());
  if (m_comparison) {
    header.insert(header.end(),
                  {"Status", "Best", "Earlier best", "Moved", "New since", "Last seen"});
  }
  return header;
}

core::CsvRecord SuggestModel::RowTexts(int row) const {
  const MergedRow& r = RowAt(row);
  core::CsvRecord texts{r.phrase, r.group, std::to_string(r.Services())};
  auto number = [](int n) { return n > 0 ? std::to_string(n) : std::string(); };
  for (int p : r.positions) texts.push_back(number(p));
  if (const ComparedRow* c = ComparedAt(row)) {
    const bool dropped = c->change == Change::Dropped;
    texts.push_back(ChangeName(c->change));
    texts.push_back(dropped ? std::string() : number(r.Best()));
    texts.push_back(number(c->earlierBest));
    texts.push_back(MovedText(c->moved));
    texts.push_back(c->change == Change::New ? SnapshotTime(m_comparison->earlierMs)
                                             : std::string());
    texts.push_back(dropped ? SnapshotTime(c->lastSeenMs) : std::string());
  }
  return texts;
}

int SuggestModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(m_comparison ? m_comparison->rows.size() : m_list.Rows().size());
}

int SuggestModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return NewColumn() + (m_comparison ? 2 : 0);
}

QVariant SuggestModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const MergedRow& row = RowAt(index.row());
  const ComparedRow* compared = ComparedAt(index.row());
  const int column = index.column();
  if (role == kChangeRole) return static_cast<int>(ChangeAt(index.row()));
  if (role == Qt::DisplayRole) {
    if (column == kPhraseColumn) return QString::fromStdString(row.phrase);
    if (column == kGroupColumn) return QString::fromStdString(row.group);
    if (column == kServicesColumn) return row.Services();
    // The date alone keeps the column narrow; the tip has the time too.
    if (column == NewColumn()) {
      if (!compared) return {};
      if (compared->change == Change::New)
        return QString::fromStdString(SnapshotTime(m_comparison->earlierMs).substr(0, 10));
      if (compared->change == Change::Dropped)
        return QString::fromStdString("last seen " +
                                      SnapshotTime(compared->lastSeenMs).substr(0, 10));
      return QString();
    }
    if (column == MovedColumn())
      return compared ? QString::fromStdString(MovedText(compared->moved)) : QString();
    const int p = row.positions.at(static_cast<std::size_t>(column - kFirstServiceColumn));
    return p > 0 ? QVariant(p) : QVariant(QString());
  }
  if (role == Qt::ToolTipRole && compared && column == NewColumn()) {
    if (compared->change == Change::New)
      return QString::fromStdString("New since the search of " +
                                    SnapshotTime(m_comparison->earlierMs));
    if (compared->change == Change::Dropped)
      return QString::fromStdString("Dropped out; last seen in the search of " +
                                    SnapshotTime(compared->lastSeenMs));
  }
  if (role == Qt::TextAlignmentRole && column != kPhraseColumn && column != kGroupColumn &&
      column != NewColumn())
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant SuggestModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == kPhraseColumn) return QStringLiteral("Phrase");
  if (section == kGroupColumn) return QStringLiteral("Group");
  if (section == kServicesColumn) return QStringLiteral("Services");
  if (m_comparison && section == NewColumn()) return QStringLiteral("New");
  if (m_comparison && section == MovedColumn()) return QStringLiteral("Moved");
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
  const MergedRow& a = m_model->RowAt(left.row());
  const MergedRow& b = m_model->RowAt(right.row());
  const Change aChange = m_model->ChangeAt(left.row()), bChange = m_model->ChangeAt(right.row());
  const int column = left.column();
  const bool descending = sortOrder() == Qt::DescendingOrder;
  // Dropped phrases stay below, whichever way the rest goes.
  const bool aDropped = aChange == Change::Dropped, bDropped = bChange == Change::Dropped;
  if (aDropped != bDropped) return descending ? aDropped : bDropped;
  int order = 0;  // < 0: a before b in ascending order
  if (column == SuggestModel::kServicesColumn) {
    order = a.Services() - b.Services();
    // Counted in the other direction, so that descending puts the best position first.
    if (order == 0)
      order = BlankLast(b.Best()) < BlankLast(a.Best())   ? -1
              : BlankLast(a.Best()) < BlankLast(b.Best()) ? 1
                                                          : 0;
  } else if (column == SuggestModel::kGroupColumn) {
    order = MergedList::KeyOf(a.group).compare(MergedList::KeyOf(b.group));
  } else if (column == m_model->NewColumn()) {
    order = static_cast<int>(aChange == Change::New) - static_cast<int>(bChange == Change::New);
  } else if (column == m_model->MovedColumn()) {
    order = m_model->MovedAt(left.row()) - m_model->MovedAt(right.row());
  } else if (column >= SuggestModel::kFirstServiceColumn && column < m_model->NewColumn()) {
    const auto service = static_cast<std::size_t>(column - SuggestModel::kFirstServiceColumn);
    const int pa = BlankLast(a.positions.at(service)), pb = BlankLast(b.positions.at(service));
    order = pa < pb ? -1 : pa > pb ? 1 : 0;
  }
  if (order != 0) return order < 0;
  // Ties, and the phrase column itself, go by phrase; ascending whichever way the rest goes.
  const int byPhrase = m_model->PhraseKeyAt(left.row()).compare(m_model->PhraseKeyAt(right.row()));
  if (column == SuggestModel::kPhraseColumn) return byPhrase < 0;
  return descending ? byPhrase > 0 : byPhrase < 0;
}

}  // namespace ts::suggest
