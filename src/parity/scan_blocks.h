// The block scan shared by the vector paths: a 64-byte block is classified at once into one
// bit per byte for each kind of byte that matters, then the scan walks only the bits that can
// change its state there. Counts come from popcounts of the bits met in the right state.
//
// Each vector path includes this file and compiles it with its own instruction set, so
// everything here has internal linkage: no copy built for one CPU may stand in for another.
#pragma once

#include <cstdint>

#include "parity/scanner.h"

namespace {

// Bit i stands for byte i of the block.
struct BlockMasks {
    std::uint64_t lineFeeds;
    std::uint64_t stops;             // '"', '#', and the second byte of each "/*" and "*/"
    std::uint64_t zeroOrCr;          // rare in most text, so sorted out only when present
    std::uint64_t zeros;             // filled only when zeroOrCr has a bit
    std::uint64_t opens;             // [ { ( <
    std::uint64_t closes;            // ] } ) >
    std::uint64_t bit4, bit5, bit6;  // those bits of each byte tell a bracket's kind
};

// What one bracket kind has gathered so far.
struct KindTally {
    std::int32_t open, close, depth;
    std::int32_t lastOpenLine, lastCloseLine, balancedLine;
    std::int32_t runStartLine, firstSurplusLine;
};

inline int LowestBit(std::uint64_t bits) {
    return __builtin_ctzll(bits);
}

inline int HighestBit(std::uint64_t bits) {
    return 63 - __builtin_clzll(bits);
}

// The bits from pos upwards; none for pos 64 and 65.
inline std::uint64_t From(int pos) {
    return pos >= 64 ? 0 : ~std::uint64_t{0} << pos;
}

inline std::uint64_t Below(int pos) {
    return (std::uint64_t{1} << pos) - 1;
}

// The brackets of one kind in a block, in order. firstLine is the line the block starts on.
template <class Isa>
inline void AddBrackets(KindTally* k, std::uint64_t opens, std::uint64_t closes,
                        std::uint64_t lineFeeds, std::int32_t firstLine) {
    const int opened = Isa::Popcount(opens);
    const int closed = Isa::Popcount(closes);
    k->open += opened;
    k->close += closed;
    if (k->depth > closed) {  // the depth stays above 0 throughout the block
        if (opens)
            k->lastOpenLine = firstLine + Isa::Popcount(lineFeeds & Below(HighestBit(opens)));
        if (closes)
            k->lastCloseLine = firstLine + Isa::Popcount(lineFeeds & Below(HighestBit(closes)));
        k->depth += opened - closed;
        return;
    }
    for (std::uint64_t events = opens | closes; events; events &= events - 1) {
        const int at = LowestBit(events);
        const std::int32_t line = firstLine + Isa::Popcount(lineFeeds & Below(at));
        if (opens >> at & 1) {
            if (k->depth == 0) k->runStartLine = line;
            ++k->depth;
            k->lastOpenLine = line;
        } else {
            --k->depth;
            k->lastCloseLine = line;
            if (k->depth == -1 && k->firstSurplusLine == 0) k->firstSurplusLine = line;
            if (k->depth == 0) {
                k->lastOpenLine = 0;
                k->balancedLine = line;
            }
        }
    }
}

inline void Store(const KindTally& k, std::int32_t* open, std::int32_t* close, std::int32_t* depth,
                  std::int32_t* lastOpenLine, std::int32_t* lastCloseLine,
                  std::int32_t* balancedLine, std::int32_t* runStartLine,
                  std::int32_t* firstSurplusLine) {
    *open = k.open;
    *close = k.close;
    *depth = k.depth;
    *lastOpenLine = k.lastOpenLine;
    *lastCloseLine = k.lastCloseLine;
    *balancedLine = k.balancedLine;
    *runStartLine = k.runStartLine;
    *firstSurplusLine = k.firstSurplusLine;
}

// Isa supplies Classify(block) for one aligned 64-byte block (it keeps the block before for
// the pairs that straddle two blocks) and Popcount.
//
// The first block starts at the 64-byte boundary at or below the text, and the last one runs
// past the zero byte up to the next boundary: an aligned block never crosses a page, and the
// bytes outside the text are masked off. Classify is exempt from the address sanitizer for it.
template <class Isa>
void ScanBlocks(const char* text, ParityStats* stats) {
    Isa isa;
    const unsigned char* const start = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* block = reinterpret_cast<const unsigned char*>(
        reinterpret_cast<std::uintptr_t>(start) & ~std::uintptr_t{63});
    std::uint64_t valid = ~std::uint64_t{0} << (start - block);

    // pos: the next byte to examine (64 and 65 lie in the next block). from: the first byte
    // met as an ordinary byte in the current state, which may begin a "/*" or "*/"; -1 is the
    // last byte of the block before.
    int pos = static_cast<int>(start - block);
    int from = pos;
    enum { kCode, kString, kBlockComment, kHashComment } state = kCode;
    bool inBlockComment = false;  // where a quoted string returns to

    std::int32_t lineCount = 1, crCount = 0, quoteCount = 0;
    std::int32_t blockComments = 0, hashComments = 0, angleOpen = 0, angleClose = 0;
    KindTally square = {}, curly = {}, curved = {};

    for (;;) {
        const BlockMasks m = isa.Classify(block);
        bool last = false;
        std::uint64_t crs = 0;
        if (m.zeroOrCr & valid) {
            const std::uint64_t zeros = m.zeros & valid;
            if (zeros) {
                valid &= (zeros & (0 - zeros)) - 1;
                last = true;
            }
            crs = m.zeroOrCr & ~m.zeros & valid;
        }
        const std::uint64_t lineFeeds = m.lineFeeds & valid;
        const std::uint64_t stops = m.stops & valid;
        std::uint64_t code = 0;      // bytes met in the normal state, past the stops
        std::uint64_t inString = 0;  // bytes inside quoted strings: their CRs are not counted

        switch (state) {
            case kCode:
                goto code;
            case kString:
                goto string;
            case kBlockComment:
                goto blockComment;
            case kHashComment:
                goto hashComment;
        }

    code:
        for (;;) {
            const std::uint64_t next = stops & From(pos);
            if (!next) {
                code |= From(pos);
                state = kCode;
                goto done;
            }
            const int at = LowestBit(next);
            code |= From(pos) & Below(at);
            const unsigned char c = block[at];
            pos = at + 1;
            if (c == '"') {
                ++quoteCount;
                from = pos;
                if (block + at > start && block[at - 1] == '\\') {
                    // An escaped quote opens nothing, and a quote right after it is skipped.
                    if (block[at + 1] == '"') from = ++pos;
                    continue;
                }
                inBlockComment = false;
                goto string;
            }
            if (c == '#') {
                ++hashComments;
                goto hashComment;
            }
            if (c == '*' && at - 1 >= from) {
                ++blockComments;
                from = pos;
                goto blockComment;
            }
            // A "*/", or a '*' whose '/' ended something else: no effect.
        }

    string:
        for (;;) {
            std::uint64_t next = stops & From(pos);
            // Only a quote whose byte before is no backslash closes the string.
            while (next && (block[LowestBit(next)] != '"' || block[LowestBit(next) - 1] == '\\'))
                next &= next - 1;
            if (!next) {
                inString |= From(pos);
                state = kString;
                goto done;
            }
            const int at = LowestBit(next);
            inString |= From(pos) & Below(at);
            ++quoteCount;
            from = pos = at + 1;
            if (inBlockComment) goto blockComment;
            goto code;
        }

    blockComment:
        for (;;) {
            const std::uint64_t next = stops & From(pos);
            if (!next) {
                state = kBlockComment;
                goto done;
            }
            const int at = LowestBit(next);
            const unsigned char c = block[at];
            pos = at + 1;
            if (c == '"') {
                ++quoteCount;
                from = pos;
                if (block[at - 1] == '\\') {
                    if (block[at + 1] == '"') from = ++pos;
                    continue;
                }
                inBlockComment = true;
                goto string;
            }
            if (c == '/' && at - 1 >= from) {  // "*/" whose '*' is a byte of the comment
                from = pos;
                goto code;
            }
        }

    hashComment : {
        // Up to the next line end, which is examined as usual.
        const std::uint64_t next = (lineFeeds | crs) & From(pos);
        if (!next) {
            state = kHashComment;
            goto done;
        }
        from = pos = LowestBit(next);
        goto code;
    }

    done:
        crCount += Isa::Popcount(crs & ~inString);
        code &= valid;
        const std::uint64_t opens = m.opens & code;
        const std::uint64_t closes = m.closes & code;
        if (opens | closes) {
            const std::uint64_t squares = m.bit6 & ~m.bit5;
            const std::uint64_t curlies = m.bit6 & m.bit5;
            const std::uint64_t curveds = ~m.bit6 & ~m.bit4;
            const std::uint64_t angles = ~m.bit6 & m.bit4;
            if ((opens | closes) & squares)
                AddBrackets<Isa>(&square, opens & squares, closes & squares, lineFeeds, lineCount);
            if ((opens | closes) & curlies)
                AddBrackets<Isa>(&curly, opens & curlies, closes & curlies, lineFeeds, lineCount);
            if ((opens | closes) & curveds)
                AddBrackets<Isa>(&curved, opens & curveds, closes & curveds, lineFeeds, lineCount);
            if ((opens | closes) & angles) {
                angleOpen += Isa::Popcount(opens & angles);
                angleClose += Isa::Popcount(closes & angles);
            }
        }
        lineCount += Isa::Popcount(lineFeeds);
        if (last) break;

        from = from <= 63 ? -1 : from - 64;
        pos = pos <= 64 ? 0 : pos - 64;
        block += 64;
        valid = ~std::uint64_t{0};
    }

    ParityStats* s = stats;
    Store(square, &s->squareOpen, &s->squareClose, &s->squareDepth, &s->lastSquareOpenLine,
          &s->lastSquareCloseLine, &s->squareBalancedLine, &s->squareRunStartLine,
          &s->squareFirstSurplusLine);
    Store(curly, &s->curlyOpen, &s->curlyClose, &s->curlyDepth, &s->lastCurlyOpenLine,
          &s->lastCurlyCloseLine, &s->curlyBalancedLine, &s->curlyRunStartLine,
          &s->curlyFirstSurplusLine);
    Store(curved, &s->curvedOpen, &s->curvedClose, &s->curvedDepth, &s->lastCurvedOpenLine,
          &s->lastCurvedCloseLine, &s->curvedBalancedLine, &s->curvedRunStartLine,
          &s->curvedFirstSurplusLine);
    s->angleOpen = angleOpen;
    s->angleClose = angleClose;
    s->angleBalance = angleOpen - angleClose;
    s->quoteCount = quoteCount;
    s->crCount = crCount;
    s->lfCount = lineCount - 1;
    s->lineCount = lineCount;
    s->blockComments = blockComments;
    s->hashComments = hashComments;
}

}  // namespace
