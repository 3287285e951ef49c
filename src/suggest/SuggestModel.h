#pragma once
// The merged list as a table: "Phrase", "Services" (how many suggested it), then one column
// per chosen service with its best position (blank where it did not suggest the phrase).
// Rows stay in arrival order; a view sorts them through SuggestSortModel.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <string>
#include <vector>

#include "core/Csv.h"
#include "suggest/MergedList.h"

namespace ts::suggest {

class SuggestModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kPhraseColumn = 0;
  static constexpr int kServicesColumn = 1;
  static constexpr int kFirstServiceColumn = 2;

  explicit SuggestModel(QObject* parent = nullptr);

  // A new, empty search over these service columns.
  void Reset(const std::vector<std::string>& services);
  // A stored result.
  void Show(const std::vector<std::string>& services, std::vector<MergedRow> rows);
  void Add(int service, const std::vector<std::string>& suggestions);

  const MergedList& List() const { return m_list; }
  const std::vector<std::string>& ServiceNames() const { return m_services; }
  const std::string& PhraseAt(int row) const;

  // Header and cell texts of the given rows, in that order, for the clipboard and CSV.
  core::CsvRecord HeaderTexts() const;
  core::CsvRecord RowTexts(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<std::string> m_services;
  MergedList m_list;
};

// Any column sorts; equal rows go by phrase. "Services" descending, the first order, puts
// the phrases most services suggested first and, among those, the best position first.
// A blank service position sorts after every number.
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

}  // namespace ts::suggest
