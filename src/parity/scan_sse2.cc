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
    __m128i lineFeeds, stops, zeroOrCr, opens, closes, bit4, bit5, bit6;
};

inline Quarter ClassifyQuarter(__m128i v, __m128i previous) {
    Quarter q;
    q.lineFeeds = Is(v, '\n');
    const __m128i pairs = _mm_or_si128(_mm_and_si128(Is(v, '*'), Is(previous, '/')),
                                       _mm_and_si128(Is(v, '/'), Is(previous, '*')));
    q.stops = _mm_or_si128(_mm_or_si128(Is(v, '"'), Is(v, '#')), pairs);
    q.zeroOrCr = _mm_or_si128(Is(v, 0), Is(v, '\r'));
    const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
    q.opens = _mm_or_si128(_mm_or_si128(Is(folded, '{'), Is(v, '(')), Is(v, '<'));
    q.closes = _mm_or_si128(_mm_or_si128(Is(folded, '}'), Is(v, ')')), Is(v, '>'));
    q.bit4 = _mm_slli_epi16(v, 3);
    q.bit5 = _mm_slli_epi16(v, 2);
    q.bit6 = _mm_slli_epi16(v, 1);
    return q;
}

struct Sse2 {
    __m128i before = _mm_setzero_si128();

    static int Popcount(std::uint64_t x) {
        x = x - ((x >> 1) & 0x5555555555555555u);
        x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
        return static_cast<int>((x * 0x0101010101010101u) >> 56);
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
        m.lineFeeds = Bits(q[0].lineFeeds, q[1].lineFeeds, q[2].lineFeeds, q[3].lineFeeds);
        m.stops = Bits(q[0].stops, q[1].stops, q[2].stops, q[3].stops);
        m.zeroOrCr = Bits(q[0].zeroOrCr, q[1].zeroOrCr, q[2].zeroOrCr, q[3].zeroOrCr);
        m.zeros = m.zeroOrCr ? Bits(Is(v[0], 0), Is(v[1], 0), Is(v[2], 0), Is(v[3], 0)) : 0;
        m.opens = Bits(q[0].opens, q[1].opens, q[2].opens, q[3].opens);
        m.closes = Bits(q[0].closes, q[1].closes, q[2].closes, q[3].closes);
        m.bit4 = Bits(q[0].bit4, q[1].bit4, q[2].bit4, q[3].bit4);
        m.bit5 = Bits(q[0].bit5, q[1].bit5, q[2].bit5, q[3].bit5);
        m.bit6 = Bits(q[0].bit6, q[1].bit6, q[2].bit6, q[3].bit6);
        return m;
    }
};

}  // namespace

void ScanBlocksSse2(const char* text, ParityStats* stats) {
    ScanBlocks<Sse2>(text, stats);
}
