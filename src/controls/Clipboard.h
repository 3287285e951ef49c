#pragma once
#include <string>

namespace ts::controls {

// Replaces the clipboard's contents with the plain text. Does nothing when there is no
// clipboard to be had.
void CopyTextToClipboard(const std::string& text);
std::string ClipboardText();

}  // namespace ts::controls
