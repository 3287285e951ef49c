/*
 * Presents the flat table as a tree of two levels without copying its phrases: a branch holds only
 * row numbers of the table, and data() reads through them. An index's internal id tells the levels
 * apart: 0 is a branch, and b + 1 is a phrase under branch b. Each change is a full model reset
 * around Build, so indexes and row numbers taken earlier do not hold afterwards. Inserts and
 * changes in the table only start m_due, whose timeout rebuilds; callers that need current
 * branches sooner call Flush.
 */
#include "suggest/SuggestTreeModel.h"

#include <QHash>
#include <algorithm>

#include "suggest/MergedList.h"
#include "suggest/SuggestModel.h"

namespace ts::suggest {

SuggestTreeModel::SuggestTreeModel(QObject* parent) : QAbstractItemModel(parent) {
  m_due.setSingleShot(true);
  // An interval of 0 fires once the pending events are handled, and starting the timer again while
  // it waits adds no second rebuild.
  m_due.setInterval(0);
  connect(&m_due, &QTimer::timeout, this, &SuggestTreeModel::Rebuild);
}

void SuggestTreeModel::SetSource(SuggestModel* model) {
  beginResetModel();
  // Without this a table replaced by another would go on triggering resets here.
  if (m_source) disconnect(m_source, nullptr, this, nullptr);
  m_source = model;
  m_branches = Build();
  endResetModel();
  if (!m_source) return;
  // A reset may shorten the table: the branches must not outlive its rows.
  connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    // The reset rebuilds anyway, so a waiting rebuild is dropped. beginResetModel here is closed
    // by endResetModel in the modelReset handler, and in between the tree is empty.
    m_due.stop();
    beginResetModel();
    m_branches.clear();
  });
  connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
    m_branches = Build();
    endResetModel();
  });
  connect(m_source, &QAbstractItemModel::rowsInserted, this, [this] { m_due.start(); });
  connect(m_source, &QAbstractItemModel::dataChanged, this, [this] { m_due.start(); });
  connect(m_source, &QAbstractItemModel::layoutChanged, this, [this] { m_due.start(); });
}

void SuggestTreeModel::SetGroupOrder(std::vector<std::string> groups) {
  m_order = std::move(groups);
  Rebuild();
}

void SuggestTreeModel::Rebuild() {
  m_due.stop();
  beginResetModel();
  m_branches = Build();
  endResetModel();
}

void SuggestTreeModel::Flush() {
  // The running timer is itself the mark that the table changed since the last build.
  if (m_due.isActive()) Rebuild();
}

// For an order of "red shoes", "how" and table rows 0 to 2 in groups "how", "what", "red shoes",
// the result is "red shoes" with row 2, "how" with row 0 and "what" with row 1.
std::vector<SuggestTreeModel::Branch> SuggestTreeModel::Build() const {
  std::vector<Branch> branches;
  if (!m_source) return branches;
  QHash<QString, int> branchOf;
  for (const std::string& group : m_order) {
    const QString key = MergedList::KeyOf(group);
    // Groups with the same key share one branch, which shows the spelling met first.
    if (branchOf.contains(key)) continue;
    branchOf.insert(key, static_cast<int>(branches.size()));
    branches.push_back(Branch{group, {}});
  }
  const std::size_t planned = branches.size();
  for (int r = 0; r < m_source->rowCount(); ++r) {
    const std::string& group = m_source->RowAt(r).group;
    const QString key = MergedList::KeyOf(group);
    auto it = branchOf.find(key);
    if (it == branchOf.end()) {
      it = branchOf.insert(key, static_cast<int>(branches.size()));
      branches.push_back(Branch{group, {}});
    }
    branches[static_cast<std::size_t>(*it)].rows.push_back(r);
  }
  // Only branches outside the plan are sorted. This moves them, so the positions in branchOf no
  // longer hold and must not be used from here on.
  std::sort(branches.begin() + static_cast<std::ptrdiff_t>(planned), branches.end(),
            [](const Branch& a, const Branch& b) {
              return MergedList::KeyOf(a.group) < MergedList::KeyOf(b.group);
            });
  // Branches of the plan that brought nothing are not shown.
  branches.erase(std::remove_if(branches.begin(), branches.end(),
                                [](const Branch& b) { return b.rows.empty(); }),
                 branches.end());
  // Rows were collected in ascending order and the sort is stable, so phrases that ShownBefore
  // ranks equal keep the table's order.
  for (Branch& branch : branches)
    std::stable_sort(branch.rows.begin(), branch.rows.end(), [this](int a, int b) {
      return ShownBefore(m_source->RowAt(a), m_source->ChangeAt(a), m_source->RowAt(b),
                         m_source->ChangeAt(b));
    });
  return branches;
}

int SuggestTreeModel::SourceRow(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == 0) return -1;
  const Branch& branch = m_branches.at(static_cast<std::size_t>(index.internalId() - 1));
  return branch.rows.at(static_cast<std::size_t>(index.row()));
}

// Searches the branches one after another. The result is invalid when no branch holds the row, as
// for one inserted since the last build.
QModelIndex SuggestTreeModel::IndexOfSourceRow(int row) const {
  for (std::size_t b = 0; b < m_branches.size(); ++b) {
    const std::vector<int>& rows = m_branches[b].rows;
    const auto it = std::find(rows.begin(), rows.end(), row);
    if (it != rows.end())
      return createIndex(static_cast<int>(it - rows.begin()), 0, static_cast<quintptr>(b + 1));
  }
  return {};
}

std::vector<int> SuggestTreeModel::SourceRowsInOrder() const {
  std::vector<int> rows;
  for (const Branch& branch : m_branches)
    rows.insert(rows.end(), branch.rows.begin(), branch.rows.end());
  return rows;
}

QModelIndex SuggestTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= columnCount()) return {};
  if (!parent.isValid()) {
    if (row >= static_cast<int>(m_branches.size())) return {};
    return createIndex(row, column, quintptr(0));
  }
  // Only a branch can be a parent; a phrase has a nonzero id and gets no children.
  if (parent.internalId() != 0 || parent.row() >= static_cast<int>(m_branches.size())) return {};
  if (row >= static_cast<int>(m_branches[static_cast<std::size_t>(parent.row())].rows.size()))
    return {};
  // The shift by one keeps 0 free for branches: phrases under the branch in row 0 carry id 1, and
  // parent() takes the 1 off again.
  return createIndex(row, column, static_cast<quintptr>(parent.row() + 1));
}

QModelIndex SuggestTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  // The parent is given in column 0 whatever the child's column, matching rowCount, which reports
  // children for column 0 only.
  return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
}

int SuggestTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(m_branches.size());
  if (parent.internalId() != 0 || parent.column() != 0) return 0;
  return static_cast<int>(m_branches.at(static_cast<std::size_t>(parent.row())).rows.size());
}

int SuggestTreeModel::columnCount(const QModelIndex&) const {
  // Without a table there are no columns, so index() returns nothing valid.
  return m_source ? m_source->columnCount() : 0;
}

QVariant SuggestTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !m_source) return {};
  if (index.internalId() == 0) {
    const Branch& branch = m_branches.at(static_cast<std::size_t>(index.row()));
    // The key rather than the row identifies a branch across rebuilds, since its position may
    // change.
    if (role == kGroupRole) return MergedList::KeyOf(branch.group);
    if (role != Qt::DisplayRole) return {};
    // A group "how" with 12 phrases reads "how (12)"; a branch's other columns stay empty.
    if (index.column() == SuggestModel::kPhraseColumn)
      return QString::fromStdString((branch.group.empty() ? "(no group)" : branch.group) + " (" +
                                    std::to_string(branch.rows.size()) + ")");
    return {};
  }
  // For a phrase every role goes to the table, kGroupRole included, so that role has this model's
  // meaning on branches only.
  return m_source->data(m_source->index(SourceRow(index), index.column()), role);
}

QVariant SuggestTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  return m_source ? m_source->headerData(section, orientation, role) : QVariant();
}

Qt::ItemFlags SuggestTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Branches can be current but not selected, so a selection holds phrases only.
  return index.internalId() == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace ts::suggest
