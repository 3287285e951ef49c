#pragma once
// Texts and the file name of the keyword pad and its META tag dialog.
namespace ts::pad {

inline constexpr const char* kPadFileName = "mywords.txt";
inline constexpr const char* kPadTooLargeMessage =
    "The keyword pad file is damaged: it holds more entries than a file of its size can.";
inline constexpr const char* kPadKeptMessage =
    "It is left as it is, and changes to the pad in this session are not saved.";

// The pad page.
inline constexpr const char* kPadCaption = "kPad";

inline constexpr const char* kGroupText = "My Keyword Pad";
inline constexpr const char* kMetaButton = "&Meta";
inline constexpr const char* kCopyButton = "&Copy";
inline constexpr const char* kUpButton = "&Up";
inline constexpr const char* kDownButton = "&Dn";
inline constexpr const char* kDeleteButton = "Delete &Selection";
inline constexpr const char* kManualLabel = "Ma&nual Entry";
inline constexpr const char* kAddButton = "&Add";
inline constexpr const char* kHintText =
    "Use Ctrl or Shift keys to select multiple entries in the list.";
inline constexpr const char* kNumberColumn = "SlNo.";
inline constexpr const char* kWordsColumn = "Words";
inline constexpr int kNumberColumnWidth = 60;
// Column 1 takes the list's client width less this.
inline constexpr int kWordsColumnMargin = 65;

inline constexpr const char* kSelectToCopyMessage =
    "Please select the words (entries in the list) you want to copy to clipboard.";

// The META tag dialog.
inline constexpr const char* kMetaCaption = "Meta Tags";
inline constexpr const char* kMetaGroupText = "Meta, Keywords";
inline constexpr const char* kOkButton = "OK";

inline constexpr const char* kMetaFormat = "<META NAME=\"KEYWORDS\" CONTENT=\"%s\">";
inline constexpr const char* kMetaSeparator = ", ";
inline constexpr const char* kLineEnd = "\r\n";

}  // namespace ts::pad
