#pragma once
// The merged list grouped: one branch per group (the phrase itself, each letter, each word
// of a ticked set), in the order of the search's plan, with its phrases below in the table's
// first order (most services first). Columns are the table's; a branch shows its group and how
// many phrases it holds.
//
//   SuggestTreeModel tree;
//   tree.SetSource(&model);
//   tree.SetGroupOrder({"red shoes", "how", "what"});
//
// It follows the table: a reset at once, added and changed rows in one rebuild when the
// event loop is next idle, so an answer of many rows costs one pass.
#include <QAbstractItemModel>
#include <QTimer>
#include <string>
#include <vector>

namespace ts::suggest {

class SuggestModel;

class SuggestTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  // data() of this role, on a branch: its group, as MergedList::KeyOf has it.
  static constexpr int kGroupRole = Qt::UserRole + 2;

  explicit SuggestTreeModel(QObject* parent = nullptr);
  void SetSource(SuggestModel* model);
  // Groups not in it follow, by name.
  void SetGroupOrder(std::vector<std::string> groups);

  // The table's row at index, or -1 for a branch.
  int SourceRow(const QModelIndex& index) const;
  QModelIndex IndexOfSourceRow(int row) const;
  // Every phrase's row of the table, branch by branch.
  std::vector<int> SourceRowsInOrder() const;
  // Brings the branches up to date now, rather than when the event loop is idle.
  void Rebuild();
  // Rebuilds when the table changed since the last time.
  void Flush();

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Branch {
    std::string group;
    std::vector<int> rows;  // the table's rows
  };
  std::vector<Branch> Build() const;

  SuggestModel* m_source = nullptr;
  std::vector<std::string> m_order;
  std::vector<Branch> m_branches;
  QTimer m_due;
};

}  // namespace ts::suggest
