#pragma once
// The merged list as a table: "Phrase", "Group" (the query that brought it: the phrase
// itself, a letter or a set's word), "Services" (how many suggested it), then one column per
// chosen service with its best position (blank where it did not suggest the phrase). Compared
// with an earlier snapshot, it also lists the phrases that dropped out after the others and
// has two more columns: "New" (the date of the search compared with, or when a dropped phrase
// was last seen) and "Moved" ("up 2", "down 1").
// Rows stay in arrival order; a view sorts them through SuggestSortModel.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <optional>
#include <string>
#include <vector>

#include "core/Csv.h"
#include "suggest/Comparison.h"
#include "suggest/MergedList.h"

namespace ts::suggest {

// The date and time of a snapshot, in local time: "2025-05-12 14:03".
std::string SnapshotTime(std::int64_t takenMs);

class SuggestModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kPhraseColumn = 0;
  static constexpr int kGroupColumn = 1;
  static constexpr int kServicesColumn = 2;
  static constexpr int kFirstServiceColumn = 3;
  // data() of this role: the row's Change, as an int, for the view to colour.
  static constexpr int kChangeRole = Qt::UserRole + 1;

  explicit SuggestModel(QObject* parent = nullptr);

  // A new, empty search over these service columns.
  void Reset(const std::vector<std::string>& services);
  // A stored result.
  void Show(const std::vector<std::string>& services, std::vector<MergedRow> rows);
  // An answer to the query at rank in the search's plan, of that group.
  void Add(int service, const std::vector<std::string>& suggestions, int rank = 0,
           const std::string& group = {});
  // Shows the rows against an earlier snapshot, or (none) as they are.
  void SetComparison(std::optional<Comparison> comparison);
  bool Compared() const { return m_comparison.has_value(); }
  // When the snapshot compared with was taken; 0 when not compared.
  std::int64_t ComparedMs() const { return m_comparison ? m_comparison->earlierMs : 0; }

  const MergedList& List() const { return m_list; }
  const std::vector<std::string>& ServiceNames() const { return m_services; }
  // The row as shown: for a dropped phrase, the earlier one.
  const MergedRow& RowAt(int row) const;
  const std::string& PhraseAt(int row) const { return RowAt(row).phrase; }
  // The row's phrase as MergedList::KeyOf makes it, for sorting.
  QString PhraseKeyAt(int row) const;
  // How the row compares; Same when not compared.
  Change ChangeAt(int row) const;
  // How far the row's best position moved up (below 0: down); 0 when not compared.
  int MovedAt(int row) const;
  int NewColumn() const { return kFirstServiceColumn + static_cast<int>(m_services.size()); }
  int MovedColumn() const { return NewColumn() + 1; }

  // Header and cell texts of the given rows, in that order, for the clipboard and CSV.
  core::CsvRecord HeaderTexts() const;
  core::CsvRecord RowTexts(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const ComparedRow* ComparedAt(int row) const;

  std::vector<std::string> m_services;
  MergedList m_list;
  // Its rows are the list's, in order, then the dropped ones.
  std::optional<Comparison> m_comparison;
};

// Any column sorts; equal rows go by phrase. "Services" descending, the first order, puts
// the phrases most services suggested first and, among those, the best position first.
// A blank service position sorts after every number. Dropped phrases stay below the others.
class SuggestSortModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit SuggestSortModel(QObject* parent = nullptr);
  void SetSource(SuggestModel* model);
  // The row of the source model shown at proxy row, or -1.
  int SourceRow(int row) const;

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  SuggestModel* m_model = nullptr;
};

// The order of the grouped view and the first order of the table: more services first, then
// the better best position, then by phrase; dropped phrases last.
bool ShownBefore(const MergedRow& a, Change aChange, const MergedRow& b, Change bChange);

}  // namespace ts::suggest
