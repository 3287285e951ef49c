#pragma once
// The drop-down history of a combo box (the keyword tabs' and Link Pop's).
#include <optional>
#include <string>
#include <vector>

class QComboBox;

namespace ts::controls {

// Replaces the box's entries.
void SetHistoryEntries(QComboBox* box, const std::vector<std::string>& entries);

// Puts the box's text, trimmed, first among its entries (settings::AddToHistory, at most
// historySize + 1) and shows them with it chosen. The new entries, or nothing when the text is
// blank.
std::optional<std::vector<std::string>> PutTextFirst(QComboBox* box, int historySize);

}  // namespace ts::controls
