// The block scan shared by the vector paths: a 64-byte block is classified at once into one
// bit per byte for each kind of byte that matters, then the scan walks only the bits that can
// change its state there. Counts come from popcounts of the bits met in the right state.
//
// Each vector path includes this file and compiles it with its own instruction set, so
// everything here has internal linkage: no copy built for one CPU may stand in for another.
#pragma once

#include <algorithm>
#include <cstdint>

#include "parity/scanner.h"

namespace {

// Bit i stands for byte i of the block.
struct BlockMasks {
    std::uint64_t lineFeeds;
    int lineFeedCount;  // of lineFeeds, where the instruction set counts it apart
    std::uint64_t quotes;
    std::uint64_t escapedQuotes;  // quotes right after a backslash; filled only with quotes
    std::uint64_t hashes;
    std::uint64_t rare;           // zero, CR, and the second byte of each "/*" and "*/"
    std::uint64_t pairs;          // the second byte of each "/*" and "*/"; filled only with rare
    std::uint64_t zeroOrCr;       // filled only with rare
    std::uint64_t zeros;          // filled only with zeroOrCr
    std::uint64_t opens;          // [ { ( <
    std::uint64_t closes;         // ] } ) >
    std::uint64_t curvedOrAngle;  // with curlyOrAngle, tells a bracket's kind
    std::uint64_t curlyOrAngle;
};

// Which kind each bracket is.
struct Kinds {
    std::uint64_t squares, curlies, curveds, angles;
};

inline Kinds KindsOf(const BlockMasks& m) {
    const std::uint64_t curved = m.curvedOrAngle, curly = m.curlyOrAngle;
    return {~curved & ~curly, ~curved & curly, curved & ~curly, curved & curly};
}

// The line of the highest of bits in a block that starts on firstLine and has the feeds:
// counted only when asked for, since most marks are overwritten before. No bits: line 0.
struct LineMark {
    std::uint64_t feeds, bits;
    std::int32_t firstLine;
};

// What one bracket kind has gathered so far.
struct KindTally {
    std::int32_t open, close, depth;
    LineMark lastOpen, lastClose, balanced, runStart, firstSurplus;
};

constexpr int kPrefetchAhead = 4096;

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

// Moved without a branch: whether a block holds a bracket of a kind is anyone's guess.
inline void Mark(LineMark* mark, std::uint64_t bits, std::uint64_t feeds, std::int32_t firstLine) {
    const bool hit = __builtin_expect_with_probability(bits != 0, 1, 0.5);
    mark->bits = hit ? bits : mark->bits;
    mark->feeds = hit ? feeds : mark->feeds;
    mark->firstLine = hit ? firstLine : mark->firstLine;
}

template <class Isa>
inline std::int32_t LineOf(const LineMark& mark) {
    if (!mark.bits) return 0;
    return mark.firstLine + Isa::Popcount(mark.feeds & Below(HighestBit(mark.bits)));
}

// The brackets of one kind in a block, in order. firstLine is the line the block starts on.
template <class Isa>
inline void AddBrackets(KindTally* k, std::uint64_t opens, std::uint64_t closes,
                        std::uint64_t lineFeeds, std::int32_t firstLine) {
    if (!(opens | closes)) return;  // the most common answer, and cheaper than any count
    int opened, closed;
    Isa::Popcounts(opens, closes, &opened, &closed);
    k->open += opened;
    k->close += closed;
    // The depth stays above 0 throughout the block, or below 1 once the first surplus is past:
    // it is never 0 before an opener or after a closer, and only the latest of each side counts.
    if (k->depth > closed || (k->depth + opened <= 0 && k->firstSurplus.bits)) {
        Mark(&k->lastOpen, opens, lineFeeds, firstLine);
        Mark(&k->lastClose, closes, lineFeeds, firstLine);
        k->depth += opened - closed;
        return;
    }
    const std::uint64_t events = opens | closes;
    for (std::uint64_t rest = events; rest; rest &= rest - 1) {
        const std::uint64_t bit = rest & (0 - rest);
        const LineMark here = {lineFeeds, bit, firstLine};
        if (opens & bit) {
            if (k->depth == 0) k->runStart = here;
            ++k->depth;
            k->lastOpen = here;
        } else {
            --k->depth;
            k->lastClose = here;
            if (k->depth == -1 && !k->firstSurplus.bits) k->firstSurplus = here;
            if (k->depth == 0) {
                k->lastOpen = LineMark{};
                k->balanced = here;
            }
        }
    }
}

template <class Isa>
inline void Store(const KindTally& k, std::int32_t* open, std::int32_t* close, std::int32_t* depth,
                  std::int32_t* lastOpenLine, std::int32_t* lastCloseLine,
                  std::int32_t* balancedLine, std::int32_t* runStartLine,
                  std::int32_t* firstSurplusLine) {
    *open = k.open;
    *close = k.close;
    *depth = k.depth;
    *lastOpenLine = LineOf<Isa>(k.lastOpen);
    *lastCloseLine = LineOf<Isa>(k.lastClose);
    *balancedLine = LineOf<Isa>(k.balanced);
    *runStartLine = LineOf<Isa>(k.runStart);
    *firstSurplusLine = LineOf<Isa>(k.firstSurplus);
}

// Isa supplies Classify(block) for one aligned 64-byte block (it keeps the block before for
// the pairs that straddle two blocks), Popcount, Popcounts (two at once),
// LineFeedCount(masks, the block's line feeds) and PrefixXor (bit i: the parity of bits 0..i).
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
    bool inBlockComment = false;  // within a block comment, also inside a string there

    std::int32_t lineCount = 1, crCount = 0, quoteCount = 0;
    std::int32_t blockComments = 0, hashComments = 0, angleOpen = 0, angleClose = 0;
    KindTally square = {}, curly = {}, curved = {};

    std::uint64_t firstByte = std::uint64_t{1} << pos;  // has no byte before it
    for (;;) {
        // Ask for the text well ahead: the scan is quick enough to wait on memory otherwise.
        __builtin_prefetch(block + kPrefetchAhead);
        const BlockMasks m = isa.Classify(block);
        bool last = false;
        std::uint64_t crs = 0, pairs = 0;
        if (m.rare & valid) {
            const std::uint64_t zeros = m.zeros & valid;
            if (zeros) {
                valid &= (zeros & (0 - zeros)) - 1;
                last = true;
                stats->textLength = static_cast<std::int32_t>(block + LowestBit(zeros) - start);
            }
            crs = m.zeroOrCr & ~m.zeros & valid;
            pairs = m.pairs & valid;
        }
        const std::uint64_t lineFeeds = m.lineFeeds & valid;
        const std::uint64_t quotes = m.quotes & valid;
        const std::uint64_t escapedQuotes = m.escapedQuotes & valid & ~firstByte;
        const std::uint64_t hashes = m.hashes & valid;
        firstByte = 0;
        std::uint64_t code = 0;      // bytes met in the normal state, past the stops
        std::uint64_t inString = 0;  // bytes inside quoted strings: their CRs are not counted

        // A block with nothing that could change the state, in whatever state: most of them.
        if (pos == 0 && !pairs) {
            if (state == kCode && !(quotes | hashes)) {
                code = valid;
                goto done;
            }
            if (state == kBlockComment && !quotes) goto done;
            if (state == kString && !(quotes & ~escapedQuotes)) {
                inString = ~std::uint64_t{0};
                goto done;
            }
        }

        // Without block comments, and without a quote right after an escaped one, a quote
        // outside comments always opens or closes a string, and a '#' outside strings always
        // starts or lies in a comment that ends before the next line end. Which quotes and
        // '#'s those are follows bit by bit; each round fixes at least the first place where
        // a string and a comment overlapped, and when nothing changes the answer is exact.
        if (pos == 0 && !inBlockComment && !pairs && !(quotes & (escapedQuotes << 1))) {
            const std::uint64_t candidates = quotes & ~escapedQuotes;
            const std::uint64_t notLineEnd = ~(lineFeeds | crs);
            const std::uint64_t stringBefore = state == kString ? ~std::uint64_t{0} : 0;
            const std::uint64_t hashBefore = state == kHashComment ? 1 : 0;
            std::uint64_t toggles = candidates, strings, starts, comments;
            for (int round = 0;; ++round) {
                strings = Isa::PrefixXor(toggles) ^ stringBefore;  // a string and its opener
                starts = hashes & ~strings;
                const std::uint64_t begins = starts | hashBefore;  // each runs to the line end
                comments = ((notLineEnd ^ (notLineEnd + begins)) & notLineEnd) | starts;
                const std::uint64_t next = candidates & ~comments;
                if (next == toggles) break;
                if (round == 3) goto stateByState;
                toggles = next;
            }
            code = ~strings & ~comments & valid;
            int quotesMet, commentsMet;
            Isa::Popcounts(toggles | (escapedQuotes & code), starts & ~(comments << 1 | hashBefore),
                           &quotesMet, &commentsMet);
            quoteCount += quotesMet;
            hashComments += commentsMet;
            inString = strings;
            state = comments >> 63 ? kHashComment : strings >> 63 ? kString : kCode;
            pos = from = 0;
            // An escaped quote that ends the block skips a quote that starts the next one.
            if ((escapedQuotes & code) >> 63 && block[64] == '"') pos = from = 65;
            goto done;
        }

    stateByState : {
        const std::uint64_t stops = quotes | hashes | pairs;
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
                if (escapedQuotes >> at & 1) {
                    // An escaped quote opens nothing, and a quote right after it is skipped.
                    if (block[at + 1] == '"') from = ++pos;
                    continue;
                }
                goto string;
            }
            if (c == '#') {
                ++hashComments;
                goto hashComment;
            }
            if (c == '*' && at - 1 >= from) {
                ++blockComments;
                from = pos;
                inBlockComment = true;
                goto blockComment;
            }
            // A "*/", or a '*' whose '/' ended something else: no effect.
        }

    string:
        for (;;) {
            // Only a quote whose byte before is no backslash closes the string.
            const std::uint64_t next = quotes & ~escapedQuotes & From(pos);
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
            const std::uint64_t next = (quotes | pairs) & From(pos);  // a '#' means nothing here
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
                if (escapedQuotes >> at & 1) {
                    if (block[at + 1] == '"') from = ++pos;
                    continue;
                }
                goto string;
            }
            if (c == '/' && at - 1 >= from) {  // "*/" whose '*' is a byte of the comment
                from = pos;
                inBlockComment = false;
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
    }
    done:
        if (crs) crCount += Isa::Popcount(crs & ~inString);
        code &= valid;
        const std::uint64_t opens = m.opens & code;
        const std::uint64_t closes = m.closes & code;
        if (opens | closes) {
            const Kinds k = KindsOf(m);
            AddBrackets<Isa>(&square, opens & k.squares, closes & k.squares, lineFeeds, lineCount);
            AddBrackets<Isa>(&curly, opens & k.curlies, closes & k.curlies, lineFeeds, lineCount);
            AddBrackets<Isa>(&curved, opens & k.curveds, closes & k.curveds, lineFeeds, lineCount);
            if ((opens | closes) & k.angles) {  // rare in most text
                angleOpen += Isa::Popcount(opens & k.angles);
                angleClose += Isa::Popcount(closes & k.angles);
            }
        }
        lineCount += Isa::LineFeedCount(m, lineFeeds);
        if (last) break;

        from = std::max(from - 64, -1);
        pos = std::max(pos - 64, 0);
        block += 64;
        valid = ~std::uint64_t{0};
    }

    ParityStats* s = stats;
    Store<Isa>(square, &s->squareOpen, &s->squareClose, &s->squareDepth, &s->lastSquareOpenLine,
               &s->lastSquareCloseLine, &s->squareBalancedLine, &s->squareRunStartLine,
               &s->squareFirstSurplusLine);
    Store<Isa>(curly, &s->curlyOpen, &s->curlyClose, &s->curlyDepth, &s->lastCurlyOpenLine,
               &s->lastCurlyCloseLine, &s->curlyBalancedLine, &s->curlyRunStartLine,
               &s->curlyFirstSurplusLine);
    Store<Isa>(curved, &s->curvedOpen, &s->curvedClose, &s->curvedDepth, &s->lastCurvedOpenLine,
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
