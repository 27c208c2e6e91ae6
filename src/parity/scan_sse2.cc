// The block scan in 16-byte SSE2 vectors, which every x86-64 has. Nothing newer is used here,
// not even the popcount instruction.
#include <emmintrin.h>

#include "parity/scan_blocks.h"
#include "parity/scan_paths.h"

namespace {

// A movemask has 16 bits at most; taken as 32 bits it needs no widening.
inline std::uint64_t Bits(__m128i a, __m128i b, __m128i c, __m128i d) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(a))) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(b))) << 16 |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(c))) << 32 |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(d))) << 48;
}

inline __m128i Is(__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
}

// Each byte of v paired with the byte before it.
inline __m128i Previous(__m128i v, __m128i before) {
    return _mm_or_si128(_mm_slli_si128(v, 1), _mm_srli_si128(before, 15));
}

inline __m128i Either(__m128i a, __m128i b) {
    return _mm_or_si128(a, b);
}

inline __m128i Both(__m128i a, __m128i b) {
    return _mm_and_si128(a, b);
}

// '[' and '{', and ']' and '}', differ only in bit 5.
inline __m128i Opens(__m128i v) {
    const __m128i folded = Either(v, _mm_set1_epi8(0x20));
    return Either(Either(Is(folded, '{'), Is(v, '(')), Is(v, '<'));
}

inline __m128i Closes(__m128i v) {
    const __m128i folded = Either(v, _mm_set1_epi8(0x20));
    return Either(Either(Is(folded, '}'), Is(v, ')')), Is(v, '>'));
}

// A bracket's kind from the high half of its byte (5 square, 7 curly, 2 curved, 3 angle):
// whether it is 2 or 3, and whether it is 7 or 3.
inline __m128i CurvedOrAngle(__m128i v) {
    return _mm_cmpeq_epi8(Both(v, _mm_set1_epi8(-32)), _mm_set1_epi8(0x20));
}

inline __m128i CurlyOrAngle(__m128i v) {
    return _mm_cmpeq_epi8(Both(v, _mm_set1_epi8(-80)), _mm_set1_epi8(0x30));
}

inline __m128i ZeroOrCr(__m128i v) {
    return Either(Is(v, 0), Is(v, '\r'));
}

inline __m128i Rare(__m128i v) {
    return Either(Either(Is(v, '*'), Is(v, '/')), ZeroOrCr(v));
}

// The second byte of a "/*" or "*/".
inline __m128i Pairs(__m128i v, __m128i previous) {
    return Either(Both(Is(v, '*'), Is(previous, '/')), Both(Is(v, '/'), Is(previous, '*')));
}

#define BRACKO_BITS(f) Bits(f(v[0]), f(v[1]), f(v[2]), f(v[3]))
#define BRACKO_BITS_BEFORE(f) \
    Bits(f(v[0], before[0]), f(v[1], before[1]), f(v[2], before[2]), f(v[3], before[3]))

inline __m128i LineFeeds(__m128i v) {
    return Is(v, '\n');
}

inline __m128i Quotes(__m128i v) {
    return Is(v, '"');
}

inline __m128i Hashes(__m128i v) {
    return Is(v, '#');
}

inline __m128i Zeros(__m128i v) {
    return Is(v, 0);
}

inline __m128i EscapedQuotes(__m128i v, __m128i previous) {
    return Both(Is(v, '"'), Is(previous, '\\'));
}

struct Sse2 {
    __m128i last = _mm_setzero_si128();  // the last 16 bytes of the block before

    static int Popcount(std::uint64_t x) {
        x = x - ((x >> 1) & 0x5555555555555555u);
        x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
        return static_cast<int>((x * 0x0101010101010101u) >> 56);
    }

    // Classify counted the block's line feeds; only the first and the last block, cut to the
    // text, are counted from the mask.
    static int LineFeedCount(const BlockMasks& m, std::uint64_t lineFeeds) {
        return lineFeeds == m.lineFeeds ? m.lineFeedCount : Popcount(lineFeeds);
    }

    // Two counts at once, in the two halves of a vector.
    static void Popcounts(std::uint64_t a, std::uint64_t b, int* inA, int* inB) {
        __m128i x = _mm_set_epi64x(static_cast<long long>(b), static_cast<long long>(a));
        x = _mm_sub_epi64(x, _mm_and_si128(_mm_srli_epi64(x, 1), _mm_set1_epi8(0x55)));
        x = _mm_add_epi64(_mm_and_si128(x, _mm_set1_epi8(0x33)),
                          _mm_and_si128(_mm_srli_epi64(x, 2), _mm_set1_epi8(0x33)));
        x = _mm_and_si128(_mm_add_epi64(x, _mm_srli_epi64(x, 4)), _mm_set1_epi8(0x0f));
        x = _mm_sad_epu8(x, _mm_setzero_si128());
        *inA = _mm_cvtsi128_si32(x);
        *inB = _mm_cvtsi128_si32(_mm_unpackhi_epi64(x, x));
    }

    // The bits of mask packed at the bottom, each set where bits has it; without BMI2, a bit of
    // the mask at a time, with no branch but the loop's.
    static std::uint64_t Compress(std::uint64_t bits, std::uint64_t mask) {
        std::uint64_t packed = 0;
        for (int i = 0; mask; mask &= mask - 1, ++i)
            packed |= static_cast<std::uint64_t>((bits & mask & (0 - mask)) != 0) << i;
        return packed;
    }

    static std::uint64_t PrefixXor(std::uint64_t x) {
        for (int shift = 1; shift < 64; shift *= 2) x ^= x << shift;
        return x;
    }

    // The rare classes are sorted out only when a block holds one.
    __attribute__((no_sanitize_address)) BlockMasks Classify(const unsigned char* block) {
        __m128i v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        BlockMasks m;
        // The line feeds as a mask, and counted in the vectors: cheaper than from the mask.
        __m128i lf[4];
        for (int i = 0; i < 4; ++i) lf[i] = LineFeeds(v[i]);
        m.lineFeeds = Bits(lf[0], lf[1], lf[2], lf[3]);
        const __m128i minus = _mm_add_epi8(_mm_add_epi8(lf[0], lf[1]), _mm_add_epi8(lf[2], lf[3]));
        const __m128i sums =
            _mm_sad_epu8(_mm_sub_epi8(_mm_setzero_si128(), minus), _mm_setzero_si128());
        m.lineFeedCount = _mm_cvtsi128_si32(_mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums)));
        m.quotes = BRACKO_BITS(Quotes);
        m.hashes = BRACKO_BITS(Hashes);
        m.rare = BRACKO_BITS(Rare);
        m.opens = BRACKO_BITS(Opens);
        m.closes = BRACKO_BITS(Closes);
        m.curvedOrAngle = BRACKO_BITS(CurvedOrAngle);
        m.curlyOrAngle = BRACKO_BITS(CurlyOrAngle);
        m.escapedQuotes = m.pairs = m.zeroOrCr = m.zeros = 0;
        if (m.quotes | m.rare) {
            __m128i before[4];
            for (int i = 0; i < 4; ++i) before[i] = Previous(v[i], i ? v[i - 1] : last);
            if (m.quotes) m.escapedQuotes = BRACKO_BITS_BEFORE(EscapedQuotes);
            if (m.rare) {
                m.pairs = BRACKO_BITS_BEFORE(Pairs);
                m.zeroOrCr = BRACKO_BITS(ZeroOrCr);
                if (m.zeroOrCr) m.zeros = BRACKO_BITS(Zeros);
                m.rare = m.pairs | m.zeroOrCr;
            }
        }
        last = v[3];
        return m;
    }
};

#undef BRACKO_BITS
#undef BRACKO_BITS_BEFORE

}  // namespace

void ScanBlocksSse2(const char* text, ParityStats* stats) {
    ScanBlocks<Sse2>(text, stats);
}
