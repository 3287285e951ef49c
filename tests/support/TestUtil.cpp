#include "support/TestUtil.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QThread>

namespace ts::test {

bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!pred()) {
    if (timer.elapsed() > timeoutMs) return pred();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

int RowCount(const QAbstractItemView& view) { return view.model()->rowCount(); }

std::string PlainTextOf(const QLabel& label) {
  if (label.textFormat() == Qt::PlainText) return label.text().toStdString();
  return QTextDocumentFragment::fromHtml(label.text()).toPlainText().toStdString();
}

std::string CellText(const QAbstractItemView& view, int row, int column) {
  return view.model()->index(row, column).data().toString().toStdString();
}

std::vector<std::string> RowTexts(const QAbstractItemView& view, int row) {
  std::vector<std::string> texts;
  for (int column = 0; column < view.model()->columnCount(); ++column)
    texts.push_back(CellText(view, row, column));
  return texts;
}

void Pump(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

TempDataDir::TempDataDir() = default;

std::string TempDataDir::path() const { return m_dir.path().toStdString() + "/"; }

}  // namespace ts::test
