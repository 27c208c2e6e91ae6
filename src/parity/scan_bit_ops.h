// The bit operations the AVX2 and AVX-512 block scans share; both files are built with POPCNT
// and PCLMUL. Internal linkage, so each keeps the copy compiled for its own instruction set.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "parity/scan_blocks.h"

namespace {

struct WideBitOps {
    static int Popcount(std::uint64_t bits) { return __builtin_popcountll(bits); }

    static int LineFeedCount(const BlockMasks&, std::uint64_t lineFeeds) {
        return Popcount(lineFeeds);
    }

    static void Popcounts(std::uint64_t a, std::uint64_t b, int* inA, int* inB) {
        *inA = Popcount(a);
        *inB = Popcount(b);
    }

    // The bits of mask packed at the bottom, each set where bits has it.
    static std::uint64_t Compress(std::uint64_t bits, std::uint64_t mask) {
        return _pext_u64(bits, mask);
    }

    // Bit i: the parity of the set bits at 0..i, as a carry-less multiply by all ones gives it.
    static std::uint64_t PrefixXor(std::uint64_t bits) {
        const __m128i product = _mm_clmulepi64_si128(
            _mm_cvtsi64_si128(static_cast<long long>(bits)), _mm_set1_epi8(-1), 0);
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
    }
};

}  // namespace
