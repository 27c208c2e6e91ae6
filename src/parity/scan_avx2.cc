// The block scan in 32-byte AVX2 vectors; taken only when the CPU has AVX2, BMI, POPCNT and
// PCLMUL.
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

inline __m256i Either(__m256i a, __m256i b) {
    return _mm256_or_si256(a, b);
}

inline __m256i Both(__m256i a, __m256i b) {
    return _mm256_and_si256(a, b);
}

// '[' and '{', and ']' and '}', differ only in bit 5.
inline __m256i Opens(__m256i v) {
    const __m256i folded = Either(v, _mm256_set1_epi8(0x20));
    return Either(Either(Is(folded, '{'), Is(v, '(')), Is(v, '<'));
}

inline __m256i Closes(__m256i v) {
    const __m256i folded = Either(v, _mm256_set1_epi8(0x20));
    return Either(Either(Is(folded, '}'), Is(v, ')')), Is(v, '>'));
}

// The second byte of a "/*" or "*/".
inline __m256i Pairs(__m256i v, __m256i previous) {
    return Either(Both(Is(v, '*'), Is(previous, '/')), Both(Is(v, '/'), Is(previous, '*')));
}

inline __m256i ZeroOrCr(__m256i v) {
    return Either(Is(v, 0), Is(v, '\r'));
}

struct Avx2 {
    __m256i before = _mm256_setzero_si256();

    static int Popcount(std::uint64_t bits) { return __builtin_popcountll(bits); }

    static std::uint64_t PrefixXor(std::uint64_t bits) {
        const __m128i product = _mm_clmulepi64_si128(
            _mm_cvtsi64_si128(static_cast<long long>(bits)), _mm_set1_epi8(-1), 0);
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
    }

    // The high half of a bracket's byte tells its kind: 5 square, 7 curly, 2 curved, 3 angle.
    // Looked up into bit 7 and bit 6 of a byte: 00 square, 01 curly, 10 curved, 11 angle.
    static __m256i KindCodes(__m256i v) {
        const __m256i table =
            _mm256_setr_epi8(0, 0, -128, -64, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -128, -64,
                             0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0, 0);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0f));
        return _mm256_shuffle_epi8(table, high);
    }

    static Kinds KindsOf(const BlockMasks& m) {
        const std::uint64_t bit7 = m.kindBits[0], bit6 = m.kindBits[1];
        return {~bit7 & ~bit6, ~bit7 & bit6, bit7 & ~bit6, bit7 & bit6};
    }

    // Each mask is made and taken out of the vectors at once, which keeps few of them live.
    __attribute__((no_sanitize_address)) BlockMasks Classify(const unsigned char* block) {
        const __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(block));
        const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(block + 32));
        const __m256i lowBefore = Previous(low, before);
        const __m256i highBefore = Previous(high, low);
        before = high;
        BlockMasks m;
        m.lineFeeds = Bits(Is(low, '\n'), Is(high, '\n'));
        const __m256i lowQuotes = Is(low, '"');
        const __m256i highQuotes = Is(high, '"');
        m.quotes = Bits(lowQuotes, highQuotes);
        m.escapedQuotes = 0;
        if (m.quotes)
            m.escapedQuotes =
                Bits(Both(lowQuotes, Is(lowBefore, '\\')), Both(highQuotes, Is(highBefore, '\\')));
        m.hashes = Bits(Is(low, '#'), Is(high, '#'));
        m.opens = Bits(Opens(low), Opens(high));
        m.closes = Bits(Closes(low), Closes(high));
        const __m256i lowKinds = KindCodes(low);
        const __m256i highKinds = KindCodes(high);
        m.kindBits[0] = Bits(lowKinds, highKinds);
        m.kindBits[1] = Bits(_mm256_slli_epi16(lowKinds, 1), _mm256_slli_epi16(highKinds, 1));
        m.kindBits[2] = 0;
        // Rare in most text: '*', '/', zero and CR. Sorted out only when one is there.
        const __m256i lowRare = Either(Either(Is(low, '*'), Is(low, '/')), ZeroOrCr(low));
        const __m256i highRare = Either(Either(Is(high, '*'), Is(high, '/')), ZeroOrCr(high));
        m.rare = Bits(lowRare, highRare);
        m.pairs = m.zeroOrCr = m.zeros = 0;
        if (m.rare) {
            m.pairs = Bits(Pairs(low, lowBefore), Pairs(high, highBefore));
            m.zeroOrCr = Bits(ZeroOrCr(low), ZeroOrCr(high));
            if (m.zeroOrCr) m.zeros = Bits(Is(low, 0), Is(high, 0));
            m.rare = m.pairs | m.zeroOrCr;
        }
        return m;
    }
};

}  // namespace

void ScanBlocksAvx2(const char* text, ParityStats* stats) {
    ScanBlocks<Avx2>(text, stats);
}
