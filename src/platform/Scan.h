#pragma once
// Scanning a text for two byte values, 64 places at a time. Header-only, so what the caller
// does at each hit is inlined into the loop.
#include <cstddef>
#include <cstdint>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ts {

// Calls onHit(offset) for each byte of text at or after from that equals a or b, in order,
// until it returns false. onHit may rewrite bytes before the offset it is given.
template <typename OnHit>
void ForEachByteOf(std::string_view text, char a, char b, std::size_t from, OnHit onHit) {
  const char* const s = text.data();
  const std::size_t size = text.size();
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  for (; i + 64 <= size; i += 64) {
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16 * j));
      mask |= static_cast<std::uint64_t>(static_cast<unsigned>(
                  _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)))))
              << (16 * j);
    }
    for (; mask; mask &= mask - 1)
      if (!onHit(i + static_cast<unsigned>(__builtin_ctzll(mask)))) return;
  }
#endif
  for (; i < size; ++i)
    if ((s[i] == a || s[i] == b) && !onHit(i)) return;
}

}  // namespace ts
