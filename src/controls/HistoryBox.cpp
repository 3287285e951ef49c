#include "controls/HistoryBox.h"

#include <QComboBox>

#include "core/Settings.h"
#include "core/Text.h"

namespace ts::controls {

void SetHistoryEntries(QComboBox* box, const std::vector<std::string>& entries) {
  box->clear();
  for (const std::string& entry : entries) box->addItem(QString::fromStdString(entry));
}

std::optional<std::vector<std::string>> PutTextFirst(QComboBox* box, int historySize) {
  const std::string text = core::Trim(box->currentText().toStdString());
  if (text.empty()) return std::nullopt;
  std::vector<std::string> entries;
  for (int i = 0; i < box->count(); ++i) entries.push_back(box->itemText(i).toStdString());
  core::settings::AddToHistory(entries, text, historySize);
  SetHistoryEntries(box, entries);
  box->setCurrentIndex(0);
  return entries;
}

}  // namespace ts::controls
