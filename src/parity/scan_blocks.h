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
// block: the block's number, to tell which of two marks is later.
struct LineMark {
    std::uint64_t feeds, bits;
    std::int32_t firstLine;
    std::uint32_t block;
};

// A block in which one kind's depth went between 0 and 1, so a run started or ended there:
// kept to be walked at the end, when only the latest such blocks matter.
struct CrossingBlock {
    std::uint64_t opens, closes, feeds;
    std::int32_t firstLine, startDepth;
    std::uint32_t block;
};

// What one bracket kind has gathered so far. The latest crossing blocks sit in a ring of four
// by crossingCount; the latest two are all the end needs.
struct KindTally {
    std::int32_t open, close, depth;
    LineMark lastOpen, lastClose, firstSurplus;
    std::uint32_t crossingCount;
    CrossingBlock crossings[4];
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
inline void Mark(LineMark* mark, std::uint64_t bits, std::uint64_t feeds, std::int32_t firstLine,
                 std::uint32_t block) {
    const bool hit = __builtin_expect_with_probability(bits != 0, 1, 0.5);
    mark->bits = hit ? bits : mark->bits;
    mark->feeds = hit ? feeds : mark->feeds;
    mark->firstLine = hit ? firstLine : mark->firstLine;
    mark->block = hit ? block : mark->block;
}

template <class Isa>
inline std::int32_t LineOf(const LineMark& mark) {
    if (!mark.bits) return 0;
    return mark.firstLine + Isa::Popcount(mark.feeds & Below(HighestBit(mark.bits)));
}

// The depths a run of 8 brackets passes through, bit 0 first and a set bit an opener, relative
// to the depth before them (which counts too).
struct StepRange {
    std::int8_t lowest, highest;
};

struct StepRanges {
    StepRange byByte[256];
};

constexpr StepRanges MakeStepRanges() {
    StepRanges table{};
    for (int steps = 0; steps < 256; ++steps) {
        int depth = 0, lowest = 0, highest = 0;
        for (int i = 0; i < 8; ++i) {
            depth += steps >> i & 1 ? 1 : -1;
            lowest = depth < lowest ? depth : lowest;
            highest = depth > highest ? depth : highest;
        }
        table.byByte[steps] = {static_cast<std::int8_t>(lowest), static_cast<std::int8_t>(highest)};
    }
    return table;
}

inline constexpr StepRanges kStepRanges = MakeStepRanges();

// The lowest and the highest depth the brackets of one kind in a block reach, relative to the
// depth the block starts at, without a branch per bracket: the brackets packed in their order
// (Isa::Compress), then looked up 8 at a time. Openers after the last bracket leave the lowest
// depth as it is, closers the highest.
template <class Isa>
inline StepRange DepthRangeOf(std::uint64_t opens, std::uint64_t closes, int count) {
    const std::uint64_t steps = Isa::Compress(opens, opens | closes);
    const std::uint64_t rising = count < 64 ? steps | ~std::uint64_t{0} << count : steps;
    int lowest = kStepRanges.byByte[rising & 255].lowest;
    int highest = kStepRanges.byByte[steps & 255].highest;
    for (int at = 8; at < count; at += 8) {  // more than 8 brackets of a kind: seldom
        const int base = 2 * Isa::Popcount(steps & Below(at)) - at;
        lowest = std::min(lowest, base + kStepRanges.byByte[rising >> at & 255].lowest);
        highest = std::max(highest, base + kStepRanges.byByte[steps >> at & 255].highest);
    }
    return {static_cast<std::int8_t>(lowest), static_cast<std::int8_t>(highest)};
}

// The brackets of one kind in a block, in order. firstLine is the line the block starts on.
// The counts and the latest opener and closer come from the masks. Where a run starts or ends
// is settled at the end from the latest blocks where the depth went between 0 and 1; the first
// closer without an opener is looked for bracket by bracket, in the one block that has it.
template <class Isa>
inline void AddBrackets(KindTally* k, std::uint64_t opens, std::uint64_t closes,
                        std::uint64_t lineFeeds, std::int32_t firstLine, std::uint32_t block) {
    if (!(opens | closes)) return;  // the most common answer, and cheaper than any count
    int opened, closed;
    Isa::Popcounts(opens, closes, &opened, &closed);
    k->open += opened;
    k->close += closed;
    const std::int32_t start = k->depth;
    k->depth += opened - closed;
    Mark(&k->lastOpen, opens, lineFeeds, firstLine, block);
    Mark(&k->lastClose, closes, lineFeeds, firstLine, block);
    if (start > closed) return;                               // stays above 0 throughout
    if (start + opened <= 0 && k->firstSurplus.bits) return;  // stays below 1 past the surplus
    const StepRange range = DepthRangeOf<Isa>(opens, closes, opened + closed);
    const bool crossed = start + range.lowest <= 0 && start + range.highest >= 1;
    k->crossings[k->crossingCount & 3] = {opens, closes, lineFeeds, firstLine, start, block};
    k->crossingCount += crossed;
    if (start + range.lowest >= 0 || k->firstSurplus.bits) return;
    std::int32_t depth = start;
    for (std::uint64_t rest = opens | closes;; rest &= rest - 1) {
        const std::uint64_t bit = rest & (0 - rest);
        depth += opens & bit ? 1 : -1;
        if (depth == -1) {
            k->firstSurplus = {lineFeeds, bit, firstLine, block};
            return;
        }
    }
}

// The latest run start (an opener at depth 0) and run end (a closer back to depth 0). The
// depth goes between 0 and 1 up and down by turns, so the latest of both lie in the latest two
// blocks where it did so. The latest opener stands only when no run ended after it.
inline void SettleRuns(KindTally* k, LineMark* balanced, LineMark* runStart) {
    *balanced = *runStart = LineMark{};
    for (std::uint32_t back = 1; back <= 2 && back <= k->crossingCount; ++back) {
        const CrossingBlock& c = k->crossings[(k->crossingCount - back) & 3];
        LineMark ended = {}, started = {};
        std::int32_t depth = c.startDepth;
        for (std::uint64_t rest = c.opens | c.closes; rest; rest &= rest - 1) {
            const std::uint64_t bit = rest & (0 - rest);
            const LineMark here = {c.feeds, bit, c.firstLine, c.block};
            if (c.opens & bit) {
                if (depth++ == 0) started = here;
            } else if (--depth == 0) {
                ended = here;
            }
        }
        if (!balanced->bits) *balanced = ended;
        if (!runStart->bits) *runStart = started;
    }
    const LineMark& open = k->lastOpen;
    if (balanced->bits && open.bits &&
        (balanced->block > open.block ||
         (balanced->block == open.block && balanced->bits > open.bits)))
        k->lastOpen = LineMark{};
}

template <class Isa>
inline void Store(KindTally* k, std::int32_t* open, std::int32_t* close, std::int32_t* depth,
                  std::int32_t* lastOpenLine, std::int32_t* lastCloseLine,
                  std::int32_t* balancedLine, std::int32_t* runStartLine,
                  std::int32_t* firstSurplusLine) {
    LineMark balanced, runStart;
    SettleRuns(k, &balanced, &runStart);
    *open = k->open;
    *close = k->close;
    *depth = k->depth;
    *lastOpenLine = LineOf<Isa>(k->lastOpen);
    *lastCloseLine = LineOf<Isa>(k->lastClose);
    *balancedLine = LineOf<Isa>(balanced);
    *runStartLine = LineOf<Isa>(runStart);
    *firstSurplusLine = LineOf<Isa>(k->firstSurplus);
}

// Isa supplies Classify(block) for one aligned 64-byte block (it keeps the block before for
// the pairs that straddle two blocks), Popcount, Popcounts (two at once),
// LineFeedCount(masks, the block's line feeds), PrefixXor (bit i: the parity of bits 0..i) and
// Compress (the bits under a mask packed at the bottom).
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
    std::uint32_t blockNumber = 0;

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
            AddBrackets<Isa>(&square, opens & k.squares, closes & k.squares, lineFeeds, lineCount,
                             blockNumber);
            AddBrackets<Isa>(&curly, opens & k.curlies, closes & k.curlies, lineFeeds, lineCount,
                             blockNumber);
            AddBrackets<Isa>(&curved, opens & k.curveds, closes & k.curveds, lineFeeds, lineCount,
                             blockNumber);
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
        ++blockNumber;
        valid = ~std::uint64_t{0};
    }

    ParityStats* s = stats;
    Store<Isa>(&square, &s->squareOpen, &s->squareClose, &s->squareDepth, &s->lastSquareOpenLine,
               &s->lastSquareCloseLine, &s->squareBalancedLine, &s->squareRunStartLine,
               &s->squareFirstSurplusLine);
    Store<Isa>(&curly, &s->curlyOpen, &s->curlyClose, &s->curlyDepth, &s->lastCurlyOpenLine,
               &s->lastCurlyCloseLine, &s->curlyBalancedLine, &s->curlyRunStartLine,
               &s->curlyFirstSurplusLine);
    Store<Isa>(&curved, &s->curvedOpen, &s->curvedClose, &s->curvedDepth, &s->lastCurvedOpenLine,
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
