#pragma once
// The rows of a report list: texts in UTF-8 under headings the owner sets, each row as long as
// the headings. Rows alternate their background from row 0: RGB(240,240,220), then
// RGB(220,240,255). A cell from column 1 on reading "*available*" (any case) is red; the other
// marker, "taken [dns: error]", is drawn in pieces by the list.
#include <QAbstractTableModel>
#include <QColor>
#include <string>
#include <vector>

namespace ts::controls {

inline constexpr QColor kReportListEvenRow{240, 240, 220};  // rows 0, 2, 4, ...
inline constexpr QColor kReportListOddRow{220, 240, 255};
inline constexpr QColor kMarkerColour{255, 0, 0};

// Marker texts, compared ignoring case, and the pieces the second one is drawn in.
inline constexpr const char* kAvailableMarker = "*available*";
inline constexpr const char* kDnsErrorMarker = "taken [dns: error]";
inline constexpr const char* kDnsErrorHead = "Taken [DNS: ";
inline constexpr const char* kDnsErrorRed = "Error";
inline constexpr const char* kDnsErrorTail = "]";

class ReportListModel : public QAbstractTableModel {
 public:
  using Row = std::vector<std::string>;

  using QAbstractTableModel::QAbstractTableModel;

  void SetHeadings(std::vector<std::string> headings);
  // Texts beyond the headings are dropped; missing ones are empty.
  void SetRows(std::vector<Row> rows);
  void AppendRows(std::vector<Row> rows);
  void SetRow(int row, Row texts);
  const std::string& Text(int row, int column) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<std::string> m_headings;
  std::vector<Row> m_rows;  // each as long as m_headings
};

}  // namespace ts::controls
