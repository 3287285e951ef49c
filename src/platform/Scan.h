#pragma once
// Where two given bytes stand in a text, 64 places at a time, as bit masks. Header-only, so the
// caller's loop over the bits stays in registers.
#include <cstddef>
#include <cstdint>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ts {

// Bit i of each mask is set where the byte at offset + i is of that kind.
struct BlockMasks {
  std::uint64_t a = 0;  // equal to a
  std::uint64_t b = 0;  // equal to b
};

class BlockScanner {
 public:
  BlockScanner(std::string_view text, char a, char b) : m_text(text), m_a(a), m_b(b) {
#if defined(__SSE2__)
    m_va = _mm_set1_epi8(a);
    m_vb = _mm_set1_epi8(b);
#endif
  }

  // The masks of the 64 bytes from offset on (fewer at the end of the text).
  [[gnu::always_inline]] BlockMasks At(std::size_t offset) const {
    BlockMasks m;
    const char* const s = m_text.data() + offset;
#if defined(__SSE2__)
    if (offset + 64 <= m_text.size()) {
#pragma GCC unroll 4
      for (int j = 0; j < 4; ++j) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * j));
        m.a |= Bits(_mm_cmpeq_epi8(v, m_va)) << (16 * j);
        m.b |= Bits(_mm_cmpeq_epi8(v, m_vb)) << (16 * j);
      }
      return m;
    }
#endif
    for (std::size_t k = 0; k < 64 && offset + k < m_text.size(); ++k) {
      m.a |= std::uint64_t{s[k] == m_a} << k;
      m.b |= std::uint64_t{s[k] == m_b} << k;
    }
    return m;
  }

 private:
#if defined(__SSE2__)
  static std::uint64_t Bits(__m128i m) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
  }
  __m128i m_va, m_vb;
#endif
  std::string_view m_text;
  char m_a, m_b;
};

}  // namespace ts
