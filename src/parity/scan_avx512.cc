// The block scan in one 64-byte AVX-512 vector per block; taken only when the CPU has
// AVX-512BW, BMI, POPCNT and PCLMUL. Each class comes out as the block's 64-bit mask at once.
#include <immintrin.h>

#include "parity/scan_bit_ops.h"
#include "parity/scan_blocks.h"
#include "parity/scan_paths.h"

namespace {

inline std::uint64_t Is(__m512i v, char c) {
    return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c));
}

inline std::uint64_t Has(__m512i classes, char which) {
    return _mm512_test_epi8_mask(classes, _mm512_set1_epi8(which));
}

// A 16-byte table in each of the four lanes, for byte lookups.
constexpr char k = -64;  // both kind bits pass the low half's lookup

struct Lookup {
    char bytes[16];
};

inline __m512i Table(Lookup lane) {
    char bytes[64];
    for (int i = 0; i < 64; ++i) bytes[i] = lane.bytes[i % 16];
    return _mm512_loadu_si512(bytes);
}

// The same classes as the AVX2 path looks up by the low and the high half of each byte; see
// there. In text: LF in bit 7, '"' in bit 6, '#' in bit 5, zero and CR in bit 0, '*' and '/'
// in bit 1. In brackets: the kind in bits 7 and 6, opener or closer in the low bits.
constexpr char kLineFeed = -128, kQuote = 0x40, kHash = 0x20;
constexpr char kOpens = 0x15, kCloses = 0x2a;

struct Avx512 : WideBitOps {
    // Made once per scan: the compiler builds them byte by byte.
    __m512i textByLow =
        Table({{0x01, 0, 0x40, 0x20, 0, 0, 0, 0, 0, 0, -128 | 0x02, 0, 0, 0x01, 0, 0x02}});
    __m512i textByHigh = Table({{-128 | 0x01, 0, 0x40 | 0x20 | 0x02}});
    __m512i bracketsByLow = Table({{k, k, k, k, k, k, k, k, k | 0x04, k | 0x08, k, k | 0x01,
                                    k | 0x10, k | 0x02, k | 0x20, k}});
    __m512i bracketsByHigh = Table({{0, 0, -128 | 0x0c, -64 | 0x30, 0, 0x03, 0, 0x40 | 0x03}});
    std::uint64_t backslashBefore = 0;  // bit 0: the byte before the block is a backslash
    std::uint64_t slashBefore = 0;
    std::uint64_t starBefore = 0;

    // The pairs of bytes come from the masks of single bytes, each moved up one place with the
    // last bit of the block before coming in at the bottom.
    __attribute__((no_sanitize_address)) BlockMasks Classify(const unsigned char* block) {
        const __m512i v = _mm512_load_si512(reinterpret_cast<const void*>(block));
        const __m512i highHalf = _mm512_and_si512(_mm512_srli_epi16(v, 4), _mm512_set1_epi8(0x0f));
        const __m512i text = _mm512_and_si512(_mm512_shuffle_epi8(textByLow, v),
                                              _mm512_shuffle_epi8(textByHigh, highHalf));
        const __m512i brackets = _mm512_and_si512(_mm512_shuffle_epi8(bracketsByLow, v),
                                                  _mm512_shuffle_epi8(bracketsByHigh, highHalf));
        BlockMasks m;
        m.lineFeeds = Has(text, kLineFeed);
        m.quotes = Has(text, kQuote);
        m.hashes = Has(text, kHash);
        m.opens = Has(brackets, kOpens);
        m.closes = Has(brackets, kCloses);
        m.curvedOrAngle = Has(brackets, -128);
        m.curlyOrAngle = Has(brackets, 0x40);
        const std::uint64_t backslashes = Is(v, '\\');
        const std::uint64_t stars = Is(v, '*'), slashes = Is(v, '/');
        m.escapedQuotes = m.quotes & (backslashes << 1 | backslashBefore);
        m.pairs = (stars & (slashes << 1 | slashBefore)) | (slashes & (stars << 1 | starBefore));
        m.zeros = _mm512_testn_epi8_mask(v, v);
        m.lineFeedCount = 0;  // counted from the mask
        m.zeroOrCr = m.zeros | Is(v, '\r');
        m.rare = m.pairs | m.zeroOrCr;
        backslashBefore = backslashes >> 63;
        slashBefore = slashes >> 63;
        starBefore = stars >> 63;
        return m;
    }
};

}  // namespace

void ScanBlocksAvx512(const char* text, ParityStats* stats) {
    ScanBlocks<Avx512>(text, stats);
}
