// The block scan in 32-byte AVX2 vectors; taken only when the CPU has AVX2, BMI, POPCNT and
// PCLMUL.
#include <immintrin.h>

#include "parity/scan_bit_ops.h"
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

// The second byte of a "/*" or "*/".
inline __m256i Pairs(__m256i v, __m256i previous) {
    return Either(Both(Is(v, '*'), Is(previous, '/')), Both(Is(v, '/'), Is(previous, '*')));
}

inline __m256i ZeroOrCr(__m256i v) {
    return Either(Is(v, 0), Is(v, '\r'));
}

// The classes of each byte, looked up by its low half and its high half and the two answers
// combined; bytes from 0x80 up are in none. In text: LF in bit 7, '"' in bit 6, '#' in bit 5,
// and the rare bytes zero and CR, and '*' and '/'. In brackets: bit 7 and bit 6 tell the kind
// (00 square, 01 curly, 10 curved, 11 angle, from the high half 5, 7, 2 or 3), and the low
// bits whether it is an opener or a closer.
constexpr char kZeroOrCr = 0x01, kStarOrSlash = 0x02;
constexpr char kOpens = 0x15, kCloses = 0x2a;

struct Classes {
    __m256i text, brackets;
};

inline Classes ClassesOf(__m256i v) {
    const __m256i textByLow = _mm256_setr_epi8(
        0x01, 0, 0x40, 0x20, 0, 0, 0, 0, 0, 0, -128 | 0x02, 0, 0, 0x01, 0, 0x02,  //
        0x01, 0, 0x40, 0x20, 0, 0, 0, 0, 0, 0, -128 | 0x02, 0, 0, 0x01, 0, 0x02);
    const __m256i textByHigh = _mm256_setr_epi8(
        -128 | 0x01, 0, 0x40 | 0x20 | 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
        -128 | 0x01, 0, 0x40 | 0x20 | 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const char k = -64;  // both kind bits pass the low half's lookup
    const __m256i bracketsByLow = _mm256_setr_epi8(
        k, k, k, k, k, k, k, k, k | 0x04, k | 0x08, k, k | 0x01, k | 0x10, k | 0x02, k | 0x20, k, k,
        k, k, k, k, k, k, k, k | 0x04, k | 0x08, k, k | 0x01, k | 0x10, k | 0x02, k | 0x20, k);
    const __m256i bracketsByHigh = _mm256_setr_epi8(
        0, 0, -128 | 0x0c, -64 | 0x30, 0, 0x03, 0, 0x40 | 0x03, 0, 0, 0, 0, 0, 0, 0, 0,  //
        0, 0, -128 | 0x0c, -64 | 0x30, 0, 0x03, 0, 0x40 | 0x03, 0, 0, 0, 0, 0, 0, 0, 0);
    // The low half indexes as it stands: a byte from 0x80 up looks up a zero.
    const __m256i highHalf = _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0f));
    Classes c;
    c.text = _mm256_and_si256(_mm256_shuffle_epi8(textByLow, v),
                              _mm256_shuffle_epi8(textByHigh, highHalf));
    c.brackets = _mm256_and_si256(_mm256_shuffle_epi8(bracketsByLow, v),
                                  _mm256_shuffle_epi8(bracketsByHigh, highHalf));
    return c;
}

// Bit 7 of each byte: whether it has any of the classes; adding 0x7f to a byte of the low bits
// carries into bit 7 unless the byte is zero.
inline __m256i Any(__m256i classes, char which) {
    return _mm256_add_epi8(_mm256_and_si256(classes, _mm256_set1_epi8(which)),
                           _mm256_set1_epi8(0x7f));
}

struct Avx2 : WideBitOps {
    __m256i before = _mm256_setzero_si256();

    // Each mask is made and taken out of the vectors at once, which keeps few of them live.
    // Most come from two table lookups by the low and the high half of each byte, which keep
    // the compares, and the ports they share with the popcounts, for the rare cases.
    __attribute__((no_sanitize_address)) BlockMasks Classify(const unsigned char* block) {
        const __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(block));
        const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(block + 32));
        const Classes a = ClassesOf(low), b = ClassesOf(high);
        BlockMasks m;
        m.lineFeeds = Bits(a.text, b.text);
        m.quotes = Bits(_mm256_slli_epi16(a.text, 1), _mm256_slli_epi16(b.text, 1));
        m.hashes = Bits(_mm256_slli_epi16(a.text, 2), _mm256_slli_epi16(b.text, 2));
        // Whether any byte is rare is all that most blocks need to know.
        const __m256i rareBits = _mm256_set1_epi8(kZeroOrCr | kStarOrSlash);
        const bool rare = !_mm256_testz_si256(_mm256_or_si256(a.text, b.text), rareBits);
        m.opens = Bits(Any(a.brackets, kOpens), Any(b.brackets, kOpens));
        m.closes = Bits(Any(a.brackets, kCloses), Any(b.brackets, kCloses));
        m.curvedOrAngle = Bits(a.brackets, b.brackets);
        m.curlyOrAngle = Bits(_mm256_slli_epi16(a.brackets, 1), _mm256_slli_epi16(b.brackets, 1));
        m.escapedQuotes = m.pairs = m.zeroOrCr = m.zeros = m.rare = 0;
        m.lineFeedCount = 0;  // counted from the mask
        if (m.quotes || rare) {
            const __m256i lowBefore = Previous(low, before);
            const __m256i highBefore = Previous(high, low);
            if (m.quotes)
                m.escapedQuotes = Bits(Both(Is(low, '"'), Is(lowBefore, '\\')),
                                       Both(Is(high, '"'), Is(highBefore, '\\')));
            if (rare) {
                m.pairs = Bits(Pairs(low, lowBefore), Pairs(high, highBefore));
                m.zeroOrCr = Bits(ZeroOrCr(low), ZeroOrCr(high));
                if (m.zeroOrCr) m.zeros = Bits(Is(low, 0), Is(high, 0));
                m.rare = m.pairs | m.zeroOrCr;
            }
        }
        before = high;
        return m;
    }
};

}  // namespace

void ScanBlocksAvx2(const char* text, ParityStats* stats) {
    ScanBlocks<Avx2>(text, stats);
}
