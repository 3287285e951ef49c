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

// Calls onBlock(offset, as, bs, cs) for consecutive blocks of up to 64 bytes of text from
// `from` on: bit i of as (bs) is set where text[offset + i] equals a (b), and of cs where it is
// one of the up to three bytes of c. onBlock may rewrite bytes of text before offset + 64.
template <typename OnBlock>
void ForEachBlockOf(std::string_view text, std::size_t from, char a, char b, std::string_view c,
                    OnBlock onBlock) {
  const char* const s = text.data();
  const std::size_t size = text.size();
  const bool anyC = !c.empty();
  const auto inC = [c](char x) { return c.find(x) != std::string_view::npos; };
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  __m128i vc[3];
  for (std::size_t k = 0; k < 3; ++k) vc[k] = _mm_set1_epi8(k < c.size() ? c[k] : anyC ? c[0] : a);
  for (; i + 64 <= size; i += 64) {
    std::uint64_t as = 0, bs = 0, cs = 0;
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16 * j));
      const auto bits = [](__m128i m) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
      };
      as |= bits(_mm_cmpeq_epi8(v, va)) << (16 * j);
      bs |= bits(_mm_cmpeq_epi8(v, vb)) << (16 * j);
      if (anyC)
        cs |= bits(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, vc[0]), _mm_cmpeq_epi8(v, vc[1])),
                                _mm_cmpeq_epi8(v, vc[2])))
              << (16 * j);
    }
    onBlock(i, as, bs, cs);
  }
#endif
  for (; i < size; i += 64) {
    std::uint64_t as = 0, bs = 0, cs = 0;
    for (std::size_t k = 0; k < 64 && i + k < size; ++k) {
      as |= std::uint64_t{s[i + k] == a} << k;
      bs |= std::uint64_t{s[i + k] == b} << k;
      cs |= std::uint64_t{anyC && inC(s[i + k])} << k;
    }
    onBlock(i, as, bs, cs);
  }
}

}  // namespace ts
