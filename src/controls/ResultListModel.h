#pragma once
// The rows of the keyword result list: "SlNo.", "Words" and "Count" over two arrays of its
// own, row i being number i + 1, words[i] and counts[i]. Texts are made only for the cells
// asked for, so a fill costs the same whatever the number of rows. Rows alternate their
// background from row 0: RGB(240,255,255), then white; text is black.
#include <QAbstractTableModel>
#include <QColor>
#include <string>
#include <vector>

namespace ts::controls {

inline constexpr QColor kResultListEvenRow{240, 255, 255};  // rows 0, 2, 4, ...
inline constexpr QColor kResultListOddRow{255, 255, 255};

class ResultListModel : public QAbstractTableModel {
 public:
  enum Column { kNumberColumn, kWordsColumn, kCountColumn, kColumns };

  using QAbstractTableModel::QAbstractTableModel;

  // One row per word; a missing count is empty.
  void SetRows(const std::vector<std::string>& words, const std::vector<std::string>& counts);
  const std::vector<std::string>& Words() const { return m_words; }
  const std::vector<std::string>& Counts() const { return m_counts; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<std::string> m_words;
  std::vector<std::string> m_counts;
};

}  // namespace ts::controls
