#include "pad/PadRules.h"

#include <algorithm>
#include <deque>
#include <memory_resource>
#include <numeric>
#include <span>
#include <unordered_map>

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

Entries ParsePadFile(std::string_view bytes, std::string* error, core::LegacyTexts* legacy) {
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
    entries.push_back(core::DataFileText(bytes.substr(start, size), legacy));
    return true;
  });
  return entries;
}

std::string FormatPadFile(const Entries& entries, const core::LegacyTexts* legacy) {
  if (!legacy) return CopyText(entries);
  std::string text;
  for (const std::string& entry : entries) {
    const std::string* bytes = legacy->BytesOf(entry);
    text += (bytes ? *bytes : entry) + kLineEnd;
  }
  return text;
}

Entries LoadPadFile(const std::string& path, std::string* error, core::LegacyTexts* legacy) {
  std::string bytes;
  if (!core::ReadWholeFile(path, bytes)) return {};
  return ParsePadFile(bytes, error, legacy);
}

bool SavePadFile(const std::string& path, const Entries& entries, std::string* error,
                 const core::LegacyTexts* legacy) {
  return core::SaveWholeFile(path, FormatPadFile(entries, legacy), error);
}

bool AddWord(Entries& entries, const std::string& word) {
  for (const std::string& entry : entries)
    if (core::EqualsNoCase(entry, word)) return false;
  entries.push_back(word);
  return true;
}

namespace {

// Numbers texts by what they compare as: two texts get the same number exactly when they are
// equal ignoring case. Each text is folded once, and the table's nodes come from one arena:
// on a pad of 100,000 entries one allocation per node costs more than the hashing.
class CaseNumbers {
 public:
  explicit CaseNumbers(std::size_t expected) { m_numbers.reserve(expected); }

  // The number of text, and whether it is new: no text added before equals it.
  std::pair<int, bool> Add(std::string_view text) {
    const std::string& folded = m_folded.emplace_back(core::FoldCase(text));
    const auto [it, added] = m_numbers.try_emplace(folded, Count());
    if (!added) m_folded.pop_back();
    return {it->second, added};
  }
  // The number of the text added that equals text; -1 when there is none.
  int Find(std::string_view text) const {
    const auto it = m_numbers.find(core::FoldCase(text));
    return it == m_numbers.end() ? -1 : it->second;
  }
  int Count() const { return static_cast<int>(m_numbers.size()); }

 private:
  std::deque<std::string> m_folded;  // the keys' characters, which never move
  std::pmr::monotonic_buffer_resource m_arena;
  std::pmr::unordered_map<std::string_view, int> m_numbers{&m_arena};
};

// The entries numbered by text, and where the entries of each number stand, kept up to date
// while neighbours swap, so a move of one text touches only its own entries instead of
// scanning the whole pad.
class EntryIndex {
 public:
  explicit EntryIndex(const Entries& entries) : m_numbers(entries.size()) {
    m_keys.reserve(entries.size());
    for (const std::string& entry : entries) m_keys.push_back(m_numbers.Add(entry).first);
    // The places grouped by number, each group ascending: counted, then filled in order.
    m_groupStart.assign(static_cast<std::size_t>(m_numbers.Count()) + 1, 0);
    for (int key : m_keys) ++m_groupStart[static_cast<std::size_t>(key) + 1];
    std::partial_sum(m_groupStart.begin(), m_groupStart.end(), m_groupStart.begin());
    std::vector<std::size_t> next(m_groupStart.begin(), m_groupStart.end() - 1);
    m_places.resize(entries.size());
    for (std::size_t i = 0; i < m_keys.size(); ++i)
      m_places[next[static_cast<std::size_t>(m_keys[i])]++] = i;
  }

  int Count() const { return m_numbers.Count(); }
  int NumberAt(std::size_t place) const { return m_keys[place]; }

  // The numbers of the selected texts the pad holds, in selection order.
  std::vector<int> Numbers(const Entries& texts) const {
    std::vector<int> numbers;
    for (const std::string& text : texts)
      if (const int number = m_numbers.Find(text); number >= 0) numbers.push_back(number);
    return numbers;
  }
  std::vector<int> Numbers(const SelectedRows& rows) const {
    std::vector<int> numbers;
    numbers.reserve(rows.size());
    for (int row : rows)
      if (row >= 0 && static_cast<std::size_t>(row) < m_keys.size())
        numbers.push_back(m_keys[static_cast<std::size_t>(row)]);
    return numbers;
  }

  // The places of the entries with this number, ascending.
  std::span<std::size_t> Places(int number) {
    const auto n = static_cast<std::size_t>(number);
    return {m_places.data() + m_groupStart[n], m_places.data() + m_groupStart[n + 1]};
  }

  // Swaps the entries at i and i + 1. Neither number has an entry between the two places,
  // so each group stays in order.
  void SwapNeighbours(Entries& entries, std::size_t i) {
    const int upper = m_keys[i], lower = m_keys[i + 1];
    std::swap(entries[i], entries[i + 1]);
    if (upper == lower) return;
    std::swap(m_keys[i], m_keys[i + 1]);
    Replace(upper, i, i + 1);
    Replace(lower, i + 1, i);
  }

  // For each number, the place of its first entry.
  std::vector<int> FirstPlaces(const std::vector<int>& numbers) {
    std::vector<int> places;
    places.reserve(numbers.size());
    for (int number : numbers) places.push_back(static_cast<int>(Places(number).front()));
    return places;
  }

 private:
  CaseNumbers m_numbers;
  std::vector<int> m_keys;                // per entry: its number
  std::vector<std::size_t> m_places;      // the entries' places, grouped by number
  std::vector<std::size_t> m_groupStart;  // per number: where its group starts; then the end

  void Replace(int number, std::size_t from, std::size_t to) {
    const std::span<std::size_t> places = Places(number);
    *std::lower_bound(places.begin(), places.end(), from) = to;
  }
};

// Each selected text makes one pass over the entries equal to it, as a scan of the whole pad
// would find them: down from the last (a moved entry is never met again), or up from the first.
std::vector<int> MoveNumbersDown(Entries& entries, EntryIndex& index,
                                 const std::vector<int>& selected) {
  if (entries.empty()) return {};
  const std::size_t last = entries.size() - 1;
  for (auto number = selected.rbegin(); number != selected.rend(); ++number) {
    const std::span<std::size_t> places = index.Places(*number);
    for (std::size_t k = places.size(); k-- > 0;)
      if (places[k] < last) index.SwapNeighbours(entries, places[k]);
  }
  return index.FirstPlaces(selected);
}

std::vector<int> MoveNumbersUp(Entries& entries, EntryIndex& index,
                               const std::vector<int>& selected) {
  for (int number : selected) {
    const std::span<std::size_t> places = index.Places(number);
    for (std::size_t k = 0; k < places.size(); ++k)
      if (places[k] > 0) index.SwapNeighbours(entries, places[k] - 1);
  }
  return index.FirstPlaces(selected);
}

// Removing the last equal entry once per text, in turn, takes away each text's last entries,
// as many as it was named: one pass from the end does the same.
void RemoveLastOfNumbers(Entries& entries, const EntryIndex& index,
                         const std::vector<int>& selected) {
  std::vector<std::size_t> wanted(static_cast<std::size_t>(index.Count()), 0);
  for (int number : selected) ++wanted[static_cast<std::size_t>(number)];
  std::vector<bool> removed(entries.size(), false);
  std::size_t left = selected.size();
  for (std::size_t i = entries.size(); i-- > 0 && left > 0;) {
    std::size_t& count = wanted[static_cast<std::size_t>(index.NumberAt(i))];
    if (count == 0) continue;
    --count;
    --left;
    removed[i] = true;
  }
  std::size_t i = 0;
  std::erase_if(entries, [&](const std::string&) { return removed[i++]; });
}

}  // namespace

std::size_t AddWords(Entries& entries, const Entries& words) {
  // Only the words are numbered; each entry is just looked up, which costs less than adding.
  CaseNumbers numbers(words.size());
  std::vector<int> numberOf;
  std::vector<bool> firstOfItsText;
  numberOf.reserve(words.size());
  firstOfItsText.reserve(words.size());
  for (const std::string& word : words) {
    const auto [number, added] = numbers.Add(word);
    numberOf.push_back(number);
    firstOfItsText.push_back(added);
  }
  std::vector<bool> held(static_cast<std::size_t>(numbers.Count()), false);
  for (const std::string& entry : entries)
    if (const int number = numbers.Find(entry); number >= 0)
      held[static_cast<std::size_t>(number)] = true;
  const std::size_t before = entries.size();
  for (std::size_t i = 0; i < words.size(); ++i)
    if (firstOfItsText[i] && !held[static_cast<std::size_t>(numberOf[i])])
      entries.push_back(words[i]);
  return entries.size() - before;
}

std::vector<int> MoveDown(Entries& entries, const Entries& selected) {
  EntryIndex index(entries);
  return MoveNumbersDown(entries, index, index.Numbers(selected));
}

std::vector<int> MoveUp(Entries& entries, const Entries& selected) {
  EntryIndex index(entries);
  return MoveNumbersUp(entries, index, index.Numbers(selected));
}

std::vector<int> MoveDown(Entries& entries, const SelectedRows& selected) {
  EntryIndex index(entries);
  return MoveNumbersDown(entries, index, index.Numbers(selected));
}

std::vector<int> MoveUp(Entries& entries, const SelectedRows& selected) {
  EntryIndex index(entries);
  return MoveNumbersUp(entries, index, index.Numbers(selected));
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
  const EntryIndex index(entries);
  RemoveLastOfNumbers(entries, index, index.Numbers(texts));
}

void RemoveLastEqualEach(Entries& entries, const SelectedRows& selected) {
  const EntryIndex index(entries);
  RemoveLastOfNumbers(entries, index, index.Numbers(selected));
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
