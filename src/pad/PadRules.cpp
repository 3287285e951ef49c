#include "pad/PadRules.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/FileIo.h"
#include "core/Text.h"
#include "pad/Constants.h"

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
  core::LoadBudget budget(bytes.size());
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
  if (!core::ReadWholeFile(path, bytes)) return {};
  return ParsePadFile(bytes, error);
}

bool SavePadFile(const std::string& path, const Entries& entries, std::string* error) {
  return core::SaveWholeFile(path, FormatPadFile(entries), error);
}

bool AddWord(Entries& entries, const std::string& word) {
  for (const std::string& entry : entries)
    if (core::EqualsNoCase(entry, word)) return false;
  entries.push_back(word);
  return true;
}

std::size_t AddWords(Entries& entries, const Entries& words) {
  std::unordered_set<std::string> held;
  for (const std::string& entry : entries) held.insert(core::FoldCase(entry));
  const std::size_t before = entries.size();
  for (const std::string& word : words)
    if (held.insert(core::FoldCase(word)).second) entries.push_back(word);
  return entries.size() - before;
}

namespace {

// Where the entries of each folded text stand, kept up to date while neighbours swap, so a
// move of one text touches only its own entries instead of scanning the whole pad.
class EntryIndex {
 public:
  explicit EntryIndex(const Entries& entries) : m_keys(entries.size()) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto [it, added] =
          m_ids.try_emplace(core::FoldCase(entries[i]), static_cast<int>(m_places.size()));
      if (added) m_places.emplace_back();
      m_keys[i] = it->second;
      m_places[static_cast<std::size_t>(it->second)].push_back(i);
    }
  }

  // The places of the entries equal to text, ascending; nullptr when there are none.
  std::vector<std::size_t>* Places(const std::string& text) {
    const auto it = m_ids.find(core::FoldCase(text));
    return it == m_ids.end() ? nullptr : &m_places[static_cast<std::size_t>(it->second)];
  }

  // Swaps the entries at i and i + 1. Neither folded text has an entry between the two
  // places, so each list of places stays in order.
  void SwapNeighbours(Entries& entries, std::size_t i) {
    const int upper = m_keys[i], lower = m_keys[i + 1];
    std::swap(entries[i], entries[i + 1]);
    if (upper == lower) return;
    std::swap(m_keys[i], m_keys[i + 1]);
    Replace(upper, i, i + 1);
    Replace(lower, i + 1, i);
  }

 private:
  std::vector<int> m_keys;                         // per entry: its folded text's number
  std::vector<std::vector<std::size_t>> m_places;  // per folded text: its entries, ascending
  std::unordered_map<std::string, int> m_ids;

  void Replace(int key, std::size_t from, std::size_t to) {
    auto& places = m_places[static_cast<std::size_t>(key)];
    *std::lower_bound(places.begin(), places.end(), from) = to;
  }
};

}  // namespace

// Each selected text makes one pass over the entries equal to it, as a scan of the whole pad
// would find them: down from the last (a moved entry is never met again), or up from the first.
void MoveDown(Entries& entries, const Entries& selected) {
  if (entries.empty()) return;
  const std::size_t last = entries.size() - 1;
  EntryIndex index(entries);
  for (auto text = selected.rbegin(); text != selected.rend(); ++text) {
    const std::vector<std::size_t>* places = index.Places(*text);
    if (!places) continue;
    for (std::size_t k = places->size(); k-- > 0;)
      if ((*places)[k] < last) index.SwapNeighbours(entries, (*places)[k]);
  }
}

void MoveUp(Entries& entries, const Entries& selected) {
  EntryIndex index(entries);
  for (const std::string& text : selected) {
    const std::vector<std::size_t>* places = index.Places(text);
    if (!places) continue;
    for (std::size_t k = 0; k < places->size(); ++k)
      if ((*places)[k] > 0) index.SwapNeighbours(entries, (*places)[k] - 1);
  }
}

bool RemoveLastEqual(Entries& entries, std::string_view text) {
  for (std::size_t i = entries.size(); i-- > 0;) {
    if (core::EqualsNoCase(entries[i], text)) {
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

void RemoveLastEqualEach(Entries& entries, const Entries& texts) {
  // Removing the last equal entry once per text, in turn, takes away each folded text's last
  // entries, as many as it was named: one pass from the end does the same.
  std::unordered_map<std::string, std::size_t> wanted;
  for (const std::string& text : texts) ++wanted[core::FoldCase(text)];
  std::vector<bool> removed(entries.size(), false);
  for (std::size_t i = entries.size(); i-- > 0 && !wanted.empty();) {
    const auto it = wanted.find(core::FoldCase(entries[i]));
    if (it == wanted.end()) continue;
    removed[i] = true;
    if (--it->second == 0) wanted.erase(it);
  }
  std::size_t i = 0;
  std::erase_if(entries, [&](const std::string&) { return removed[i++]; });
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
  return core::FormatString(kMetaFormat, joined);
}

std::string CopyText(const Entries& texts) {
  std::string text;
  for (const std::string& entry : texts) text += entry + kLineEnd;
  return text;
}

}  // namespace ts::pad
