#pragma once
// The keyword pad's rules on its list of entries: the file format, adding, moving, deleting,
// and the texts it makes for the META tag and the clipboard. Entries compare ignoring case.
#include <string>
#include <string_view>
#include <vector>

#include "core/Archive.h"

namespace ts::pad {

using Entries = std::vector<std::string>;

// File bytes: split at every CR, LF and comma; empty pieces are skipped. An entry that is
// not UTF-8 (the earlier Windows program wrote 8-bit Windows text) is read as Windows-1252,
// and legacy, when given, keeps its bytes. Entries that would take more memory than a
// LoadBudget of the file's size are damage: the pad keeps those read before, and error (if
// given) says why.
Entries ParsePadFile(std::string_view bytes, std::string* error = nullptr,
                     core::LegacyTexts* legacy = nullptr);
// Every entry followed by CR LF; an empty pad gives no bytes. An entry legacy holds is written
// as the bytes it was read from.
std::string FormatPadFile(const Entries& entries, const core::LegacyTexts* legacy = nullptr);

// Reads the pad file; a file that cannot be read gives an empty pad. A damaged file is left
// as it is; error says why.
Entries LoadPadFile(const std::string& path, std::string* error = nullptr,
                    core::LegacyTexts* legacy = nullptr);
// Replaces the pad file only when the whole text was written. False (old file kept, error
// set) otherwise.
bool SavePadFile(const std::string& path, const Entries& entries, std::string* error = nullptr,
                 const core::LegacyTexts* legacy = nullptr);

// Appends word unless an entry equals it ignoring case. True when it was appended.
bool AddWord(Entries& entries, const std::string& word);

// Appends each word that no entry (nor an earlier word) equals ignoring case, in order.
// Returns how many were appended.
std::size_t AddWords(Entries& entries, const Entries& words);

// Moves every entry equal to a selected text one place down (MoveDown) or up (MoveUp). The
// last selected text is handled first on the way down and the first one first on the way
// up, so a selected block keeps together; an entry already at the end stays. Returns the
// rows to select again: for each selected text the pad holds, in turn, the row of the first
// entry equal to it.
std::vector<int> MoveDown(Entries& entries, const Entries& selected);
std::vector<int> MoveUp(Entries& entries, const Entries& selected);

// The selection as the list holds it: rows, ascending. The rules below take the texts of
// these rows as the selected texts, without copying them; rows outside the pad count for none.
using SelectedRows = std::vector<int>;
std::vector<int> MoveDown(Entries& entries, const SelectedRows& selected);
std::vector<int> MoveUp(Entries& entries, const SelectedRows& selected);

// Removes the last entry equal to text ignoring case, if any. True when one was removed.
bool RemoveLastEqual(Entries& entries, std::string_view text);
// RemoveLastEqual for each text in turn, in one pass.
void RemoveLastEqualEach(Entries& entries, const Entries& texts);
void RemoveLastEqualEach(Entries& entries, const SelectedRows& selected);

// &, <, > and " written as HTML character references.
std::string EscapeHtml(std::string_view text);
// The META keywords tag of all entries, each followed by ", ".
std::string MetaText(const Entries& entries);
// The texts each followed by CR LF, as put on the clipboard.
std::string CopyText(const Entries& texts);

}  // namespace ts::pad
