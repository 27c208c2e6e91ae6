// The block scan in 32-byte AVX2 vectors; taken only when the CPU has AVX2, BMI and POPCNT.
#include <immintrin.h>

#include "parity/scan_blocks.h"
#include "parity/scan_paths.h"

namespace {

inline std::uint64_t Bits(__m256i low, __m256i high) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

inline __m256i Is(__m256i v, char c) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c));
}

// Each byte of v paired with the byte before it: v moved up one byte, the last byte of
// before coming in at the bottom.
inline __m256i Previous(__m256i v, __m256i before) {
    return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(before, v, 0x21), 15);
}

struct Half {
    __m256i lineFeeds, stops, zeroOrCr, opens, closes, bit4, bit5, bit6;
};

inline Half ClassifyHalf(__m256i v, __m256i previous) {
    Half h;
    h.lineFeeds = Is(v, '\n');
    const __m256i pairs = _mm256_or_si256(_mm256_and_si256(Is(v, '*'), Is(previous, '/')),
                                          _mm256_and_si256(Is(v, '/'), Is(previous, '*')));
    h.stops = _mm256_or_si256(_mm256_or_si256(Is(v, '"'), Is(v, '#')), pairs);
    h.zeroOrCr = _mm256_or_si256(Is(v, 0), Is(v, '\r'));
    // '[' and '{', and ']' and '}', differ only in bit 5.
    const __m256i folded = _mm256_or_si256(v, _mm256_set1_epi8(0x20));
    h.opens = _mm256_or_si256(_mm256_or_si256(Is(folded, '{'), Is(v, '(')), Is(v, '<'));
    h.closes = _mm256_or_si256(_mm256_or_si256(Is(folded, '}'), Is(v, ')')), Is(v, '>'));
    h.bit4 = _mm256_slli_epi16(v, 3);
    h.bit5 = _mm256_slli_epi16(v, 2);
    h.bit6 = _mm256_slli_epi16(v, 1);
    return h;
}

struct Avx2 {
    __m256i before = _mm256_setzero_si256();

    static int Popcount(std::uint64_t bits) { return __builtin_popcountll(bits); }

    __attribute__((no_sanitize_address)) BlockMasks Classify(const unsigned char* block) {
        const __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(block));
        const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(block + 32));
        const Half a = ClassifyHalf(low, Previous(low, before));
        const Half b = ClassifyHalf(high, Previous(high, low));
        before = high;
        BlockMasks m;
        m.lineFeeds = Bits(a.lineFeeds, b.lineFeeds);
        m.stops = Bits(a.stops, b.stops);
        m.zeroOrCr = Bits(a.zeroOrCr, b.zeroOrCr);
        m.zeros = m.zeroOrCr ? Bits(Is(low, 0), Is(high, 0)) : 0;
        m.opens = Bits(a.opens, b.opens);
        m.closes = Bits(a.closes, b.closes);
        m.bit4 = Bits(a.bit4, b.bit4);
        m.bit5 = Bits(a.bit5, b.bit5);
        m.bit6 = Bits(a.bit6, b.bit6);
        return m;
    }
};

}  // namespace

void ScanBlocksAvx2(const char* text, ParityStats* stats) {
    ScanBlocks<Avx2>(text, stats);
}
