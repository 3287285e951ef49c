#pragma once
// Helpers for tests that drive the user interface and workers.
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QAbstractItemView;
class QLabel;

namespace ts::test {

// Runs the event loop until pred() holds or timeoutMs passes; returns pred().
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);
// Runs the event loop for a while (lets posted messages arrive).
void Pump(int ms = 20);

// What a list view shows: its model's row count, a cell's text, a row's texts.
int RowCount(const QAbstractItemView& view);
std::string CellText(const QAbstractItemView& view, int row, int column);
std::vector<std::string> RowTexts(const QAbstractItemView& view, int row);
// What a label shows, its markup (a link) left out.
std::string PlainTextOf(const QLabel& label);

// A fresh directory for data files; path() ends with "/".
class TempDataDir {
 public:
  TempDataDir();
  std::string path() const;
  std::string file(const std::string& name) const { return path() + name; }

 private:
  QTemporaryDir m_dir;
};

}  // namespace ts::test
