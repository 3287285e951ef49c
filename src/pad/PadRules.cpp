#include "pad/PadRules.h"

#include "pad/Constants.h"
#include "core/FileIo.h"
#include "core/Text.h"

namespace ts::pad {

// Calls piece(begin, size) for each non-empty piece between separators, while it returns true.
template <typename Piece>
static void ForEachPiece(std::string_view bytes, Piece piece) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    const bool end = i == bytes.size();
    if (!end && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != ',') continue;
    if (i > start && !piece(start, i - start)) return;
    start = i + 1;
  }
}

Entries ParsePadFile(std::string_view bytes, std::string* error) {
  // The entries that fit the budget are counted first, so the list is made once at its size.
  LoadBudget budget(bytes.size());
  std::size_t count = 0;
  bool damaged = false;
  ForEachPiece(bytes, [&](std::size_t, std::size_t size) {
    damaged = !budget.Take(size);
    count += damaged ? 0 : 1;
    return !damaged;
  });
  if (damaged && error) *error = kPadTooLargeMessage;
  Entries entries;
  entries.reserve(count);
  ForEachPiece(bytes, [&](std::size_t start, std::size_t size) {
    if (entries.size() == count) return false;
    entries.emplace_back(bytes.substr(start, size));
    return true;
  });
  return entries;
}

std::string FormatPadFile(const Entries& entries) { return CopyText(entries); }

Entries LoadPadFile(const std::string& path, std::string* error) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return {};
  return ParsePadFile(bytes, error);
}

bool SavePadFile(const std::string& path, const Entries& entries, std::string* error) {
  return SaveWholeFile(path, FormatPadFile(entries), error);
}

bool AddWord(Entries& entries, const std::string& word) {
  for (const std::string& entry : entries)
    if (EqualsNoCase(entry, word)) return false;
  entries.push_back(word);
  return true;
}

namespace {

void MoveEntry(Entries& entries, std::size_t from, std::size_t to) {
  std::string entry = std::move(entries[from]);
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(from));
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(to), std::move(entry));
}

}  // namespace

void MoveDown(Entries& entries, const Entries& selected) {
  if (entries.empty()) return;
  const std::size_t last = entries.size() - 1;
  for (auto text = selected.rbegin(); text != selected.rend(); ++text) {
    for (std::size_t i = last + 1; i-- > 0;)
      if (i < last && EqualsNoCase(entries[i], *text)) MoveEntry(entries, i, i + 1);
  }
}

void MoveUp(Entries& entries, const Entries& selected) {
  const std::size_t n = entries.size();
  for (const std::string& text : selected) {
    for (std::size_t j = 0; j < n; ++j)
      if (j > 0 && EqualsNoCase(entries[j], text)) MoveEntry(entries, j, j - 1);
  }
}

bool RemoveLastEqual(Entries& entries, std::string_view text) {
  for (std::size_t i = entries.size(); i-- > 0;) {
    if (EqualsNoCase(entries[i], text)) {
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string MetaText(const Entries& entries) {
  std::string joined;
  for (const std::string& entry : entries) joined += EscapeHtml(entry) + kMetaSeparator;
  return FormatString(kMetaFormat, joined);
}

std::string CopyText(const Entries& texts) {
  std::string text;
  for (const std::string& entry : texts) text += entry + kLineEnd;
  return text;
}

}  // namespace ts::pad
