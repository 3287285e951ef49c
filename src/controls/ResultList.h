#pragma once
// The result list of the keyword tabs: a view over a ResultListModel ("SlNo.", "Words",
// "Count").
//
// Every row is painted by the list: the model's alternating backgrounds, a highlight across
// all columns, insets of one and two space widths, an end ellipsis, a bold Arial-like font.
// The current row is the row last painted highlighted (-1 for none): the list never clears
// it, a fill resets it.
//
// A left double click emits rowActivated; a right click emits contextMenuRequested once
// the row under the mouse is selected, the Menu key and Shift+F10 at the current row.
#include <QTableView>
#include <optional>
#include <string>
#include <vector>

#include "controls/CurrentRow.h"
#include "controls/ResultListModel.h"

namespace ts::controls {

class ResultList : public QTableView {
  Q_OBJECT

 public:
  explicit ResultList(QWidget* parent = nullptr);
  ~ResultList() override;

  // Replaces the rows: no current row, the arrays copied, one row per word.
  void Fill(const std::vector<std::string>& words, const std::vector<std::string>& counts);
  // No rows.
  void Empty();

  int CurrentRow() const { return m_currentRow.Row(); }
  const std::vector<std::string>& Words() const { return m_model->Words(); }
  const std::vector<std::string>& Counts() const { return m_model->Counts(); }

  // The width the Count column needs to show the widest of the counts whole, but at least
  // least.
  int CountColumnWidth(int least) const;

  static QFont ListFont();

 signals:
  void rowActivated();
  void contextMenuRequested(QPoint globalPos);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Type-ahead search has no effect.
  void keyboardSearch(const QString&) override {}

 private:
  void FitRowHeight();
  ResultListModel* m_model;
  controls::CurrentRow m_currentRow;
  mutable std::optional<bool> m_digitsAlike;  // in the list's font; known once a long list asked
};

}  // namespace ts::controls
