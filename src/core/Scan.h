#pragma once
// Where two given bytes stand in a text, in order: listed a batch at a time with the widest
// vector instructions the processor has, so the caller's loop visits only those places and
// takes no branch on how many a stretch of text holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ts {

// Writes the places offset + i of the bytes of [s, s + size) that are a or b to out, in
// order, and returns how many there are. out must have room for size + 64 places. Built in
// Text.cpp with the other 64-byte passes.
std::size_t ListPlaces(const char* s, std::size_t size, char a, char b, std::uint32_t offset,
                       std::uint32_t* out);

class BytePlaces {
 public:
  // The text may be up to 4 GB long: places are 32-bit.
  BytePlaces(std::string_view text, std::size_t from, char a, char b)
      : m_text(text), m_from(from), m_a(a), m_b(b) {}

  struct Batch {
    const std::uint32_t* begin;
    const std::uint32_t* end;
    bool empty() const { return begin == end; }
  };

  // The next places, none at the end of the text. A batch is read when it is asked for, so
  // the caller may change the text only below the last place it was given.
  Batch Next() {
    std::size_t count = 0;
    while (count == 0 && m_from < m_text.size()) {
      const std::size_t size = std::min(m_text.size() - m_from, kBatch);
      count = ListPlaces(m_text.data() + m_from, size, m_a, m_b, static_cast<std::uint32_t>(m_from), m_places);
      m_from += size;
    }
    return {m_places, m_places + count};
  }

 private:
  static constexpr std::size_t kBatch = 2048;

  std::string_view m_text;
  std::size_t m_from;
  char m_a, m_b;
  std::uint32_t m_places[kBatch + 64];
};

}  // namespace ts
