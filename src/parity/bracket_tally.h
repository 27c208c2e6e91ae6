// One bracket kind's counts and line marks, moved by one opener or closer at a time. Every
// byte-by-byte scan tallies its brackets here, so all rules keep the same marks and traces.
#pragma once

#include <cstdint>
#include <cstdio>

#include "console/console.h"
#include "parity/scanner.h"

// The fields of one bracket kind, and how it traces.
struct BracketKind {
    BracketKindId id;
    std::int32_t ScanOptions::*trace;
    std::int32_t ParityStats::*open;
    std::int32_t ParityStats::*close;
    std::int32_t ParityStats::*depth;
    std::int32_t ParityStats::*lastOpenLine;
    std::int32_t ParityStats::*lastCloseLine;
    std::int32_t ParityStats::*balancedLine;
    std::int32_t ParityStats::*runStartLine;
    std::int32_t ParityStats::*firstSurplusLine;
    const char* startTrace;
    int startColour;
    const char* endTrace;
    bool endTraceAtEveryCloser;  // else only where the run returns to depth 0
};

// The three kinds, with their fields in ParityStats and their trace texts.
inline constexpr BracketKind kSquareKind = {
    kSquareBrackets,
    &ScanOptions::traceSquare,
    &ParityStats::squareOpen,
    &ParityStats::squareClose,
    &ParityStats::squareDepth,
    &ParityStats::lastSquareOpenLine,
    &ParityStats::lastSquareCloseLine,
    &ParityStats::squareBalancedLine,
    &ParityStats::squareRunStartLine,
    &ParityStats::squareFirstSurplusLine,
    "TRACE: Start square bracket parity at line %li '%-30.30s'\r\n",
    14,
    "TRACE: End square bracket parity at line %li\r\n",
    true,
};

inline constexpr BracketKind kCurlyKind = {
    kCurlyBraces,
    &ScanOptions::traceCurly,
    &ParityStats::curlyOpen,
    &ParityStats::curlyClose,
    &ParityStats::curlyDepth,
    &ParityStats::lastCurlyOpenLine,
    &ParityStats::lastCurlyCloseLine,
    &ParityStats::curlyBalancedLine,
    &ParityStats::curlyRunStartLine,
    &ParityStats::curlyFirstSurplusLine,
    "TRACE: Start curly brace parity at line %li '%-30.30s'\r\n",
    14,
    "TRACE: End curly brace parity at line %li\r\n",
    false,
};

inline constexpr BracketKind kCurvedKind = {
    kCurvedBrackets,
    &ScanOptions::traceCurved,
    &ParityStats::curvedOpen,
    &ParityStats::curvedClose,
    &ParityStats::curvedDepth,
    &ParityStats::lastCurvedOpenLine,
    &ParityStats::lastCurvedCloseLine,
    &ParityStats::curvedBalancedLine,
    &ParityStats::curvedRunStartLine,
    &ParityStats::curvedFirstSurplusLine,
    "TRACE: Start curved bracket parity at line %li '%-30.30s'\r\n",
    13,
    "TRACE: End curved bracket parity at line %li\r\n",
    true,
};

// An opener at the text position `at`; with its kind's trace set, a run that starts at depth 0
// prints its start and the 30 bytes from `at`.
inline void OpenBracket(ParityStats* s, const BracketKind& kind, const ScanOptions& options,
                        const unsigned char* at) {
    const bool trace = options.*kind.trace;
    if (options.observer)
        options.observer->counted(options.observer, kind.id, true,
                                  reinterpret_cast<const char*>(at), s->lineCount);
    if (s->*kind.depth == 0) {
        if (trace) {
            SetTextColour(kind.startColour);
            std::printf(kind.startTrace, static_cast<long>(s->lineCount),
                        ShowableText(reinterpret_cast<const char*>(at), 30, true));
            ResetTextColour();
        }
        s->*kind.runStartLine = s->lineCount;
    }
    ++(s->*kind.depth);
    ++(s->*kind.open);
    s->*kind.lastOpenLine = s->lineCount;
}

// A closer at `at`; with its kind's trace set, prints its end as the kind does (every ']' and ')',
// a '}' only where the run returns to depth 0).
inline void CloseBracket(ParityStats* s, const BracketKind& kind, const ScanOptions& options,
                         const unsigned char* at) {
    const bool trace = options.*kind.trace;
    if (options.observer)
        options.observer->counted(options.observer, kind.id, false,
                                  reinterpret_cast<const char*>(at), s->lineCount);
    if (trace && kind.endTraceAtEveryCloser)
        std::printf(kind.endTrace, static_cast<long>(s->lineCount));
    --(s->*kind.depth);
    ++(s->*kind.close);
    s->*kind.lastCloseLine = s->lineCount;
    if (s->*kind.depth == -1 && s->*kind.firstSurplusLine == 0)
        s->*kind.firstSurplusLine = s->lineCount;
    if (s->*kind.depth == 0) {
        s->*kind.lastOpenLine = 0;
        s->*kind.balancedLine = s->lineCount;
        if (trace && !kind.endTraceAtEveryCloser)
            std::printf(kind.endTrace, static_cast<long>(s->lineCount));
    }
}
