// The block scan in 16-byte SSE2 vectors, which every x86-64 has. Nothing newer is used here,
// not even the popcount instruction.
#include <emmintrin.h>

#include "parity/scan_blocks.h"
#include "parity/scan_paths.h"

namespace {

inline std::uint64_t Bits(__m128i a, __m128i b, __m128i c, __m128i d) {
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(a))) |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(b))) << 16 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(c))) << 32 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(d))) << 48;
}

inline __m128i Is(__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
}

// Each byte of v paired with the byte before it.
inline __m128i Previous(__m128i v, __m128i before) {
    return _mm_or_si128(_mm_slli_si128(v, 1), _mm_srli_si128(before, 15));
}

struct Quarter {
    __m128i lineFeeds, quotes, escapedQuotes, hashes, pairs, zeroOrCr, opens, closes;
    __m128i bit4, bit5, bit6;  // a bracket's kind: the bits of its byte
};

inline Quarter ClassifyQuarter(__m128i v, __m128i previous) {
    Quarter q;
    q.lineFeeds = Is(v, '\n');
    q.quotes = Is(v, '"');
    q.escapedQuotes = _mm_and_si128(q.quotes, Is(previous, '\\'));
    q.hashes = Is(v, '#');
    q.pairs = _mm_or_si128(_mm_and_si128(Is(v, '*'), Is(previous, '/')),
                           _mm_and_si128(Is(v, '/'), Is(previous, '*')));
    q.zeroOrCr = _mm_or_si128(Is(v, 0), Is(v, '\r'));
    const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
    q.opens = _mm_or_si128(_mm_or_si128(Is(folded, '{'), Is(v, '(')), Is(v, '<'));
    q.closes = _mm_or_si128(_mm_or_si128(Is(folded, '}'), Is(v, ')')), Is(v, '>'));
    q.bit4 = _mm_slli_epi16(v, 3);
    q.bit5 = _mm_slli_epi16(v, 2);
    q.bit6 = _mm_slli_epi16(v, 1);
    return q;
}

#define BRACKO_BITS(field) Bits(q[0].field, q[1].field, q[2].field, q[3].field)

struct Sse2 {
    __m128i before = _mm_setzero_si128();

    static int Popcount(std::uint64_t x) {
        x = x - ((x >> 1) & 0x5555555555555555u);
        x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
        return static_cast<int>((x * 0x0101010101010101u) >> 56);
    }

    // 5B 5D square, 7B 7D curly, 28 29 curved, 3C 3E angle.
    static Kinds KindsOf(const BlockMasks& m) {
        const std::uint64_t bit4 = m.kindBits[0], bit5 = m.kindBits[1], bit6 = m.kindBits[2];
        return {bit6 & ~bit5, bit6 & bit5, ~bit6 & ~bit4, ~bit6 & bit4};
    }

    static std::uint64_t PrefixXor(std::uint64_t x) {
        for (int shift = 1; shift < 64; shift *= 2) x ^= x << shift;
        return x;
    }

    __attribute__((no_sanitize_address)) BlockMasks Classify(const unsigned char* block) {
        __m128i v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        Quarter q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = ClassifyQuarter(v[i], Previous(v[i], i ? v[i - 1] : before));
        before = v[3];
        BlockMasks m;
        m.lineFeeds = BRACKO_BITS(lineFeeds);
        m.quotes = BRACKO_BITS(quotes);
        m.escapedQuotes = BRACKO_BITS(escapedQuotes);
        m.hashes = BRACKO_BITS(hashes);
        m.pairs = BRACKO_BITS(pairs);
        m.zeroOrCr = BRACKO_BITS(zeroOrCr);
        m.rare = m.pairs | m.zeroOrCr;
        m.zeros = m.zeroOrCr ? Bits(Is(v[0], 0), Is(v[1], 0), Is(v[2], 0), Is(v[3], 0)) : 0;
        m.opens = BRACKO_BITS(opens);
        m.closes = BRACKO_BITS(closes);
        m.kindBits[0] = BRACKO_BITS(bit4);
        m.kindBits[1] = BRACKO_BITS(bit5);
        m.kindBits[2] = BRACKO_BITS(bit6);
        return m;
    }
};

#undef BRACKO_BITS

}  // namespace

void ScanBlocksSse2(const char* text, ParityStats* stats) {
    ScanBlocks<Sse2>(text, stats);
}
