#pragma once
// Where two given bytes stand in a text, 64 places at a time, as bit masks. The masks are made
// a batch of blocks ahead, with the widest vector instructions the processor has, so the
// caller's loop over the bits stays small.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ts {

// Bit i of each mask is set where the byte at offset + i is of that kind.
struct BlockMasks {
  std::uint64_t a = 0;  // equal to a
  std::uint64_t b = 0;  // equal to b
};

// The masks of each 64 bytes of [s, s + size), into as and bs (one per block; the last block
// may be short). Built in Text.cpp with the other 64-byte passes.
void ScanBlocks(const char* s, std::size_t size, char a, char b, std::uint64_t* as, std::uint64_t* bs);

class BlockScanner {
 public:
  BlockScanner(std::string_view text, char a, char b) : m_text(text), m_a(a), m_b(b) {}

  // The masks of the 64 bytes from offset on (fewer at the end of the text). The offsets asked
  // for go up 64 at a time. A batch is read when its first block is asked for, so the caller
  // may change the text only below where it is reading.
  [[gnu::always_inline]] BlockMasks At(std::size_t offset) {
    if (offset - m_from >= kBatch * 64) Fill(offset);
    const std::size_t k = (offset - m_from) / 64;
    return {m_as[k], m_bs[k]};
  }

 private:
  static constexpr std::size_t kBatch = 64;

  void Fill(std::size_t offset) {
    m_from = offset;
    const std::size_t size = offset < m_text.size() ? std::min(m_text.size() - offset, kBatch * 64) : 0;
    ScanBlocks(m_text.data() + offset, size, m_a, m_b, m_as, m_bs);
  }

  std::string_view m_text;
  char m_a, m_b;
  std::size_t m_from = 0 - kBatch * 64;  // no batch yet
  std::uint64_t m_as[kBatch] = {}, m_bs[kBatch] = {};
};

}  // namespace ts
