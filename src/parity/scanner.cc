#include "parity/scanner.h"

#include <cstdio>

#include "console/console.h"
#include "parity/scan_paths.h"

namespace {

// Bytes the scan must stop at, one table for each state; every other byte has no effect
// there beyond being the byte before the next one.
struct StopTable {
    bool stop[256];
};

constexpr StopTable MakeStops(const char* bytes) {
    StopTable table{};
    table.stop[0] = true;  // the text ends at its first zero byte
    for (; *bytes; ++bytes) table.stop[static_cast<unsigned char>(*bytes)] = true;
    return table;
}

constexpr StopTable kCodeStops = MakeStops("\"\r\n#/[]{}()<>");
constexpr StopTable kBlockCommentStops = MakeStops("\"\r\n*");
constexpr StopTable kStringStops = MakeStops("\"\n");
constexpr StopTable kHashCommentStops = MakeStops("\r\n");

const unsigned char* Skip(const unsigned char* p, const StopTable& table) {
    while (!table.stop[*p]) ++p;
    return p;
}

// The fields of one bracket kind, and how it traces.
struct BracketKind {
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

constexpr BracketKind kSquare = {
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

constexpr BracketKind kCurly = {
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

constexpr BracketKind kCurved = {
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

void Open(ParityStats* s, const BracketKind& kind, bool trace, const unsigned char* at) {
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

void Close(ParityStats* s, const BracketKind& kind, bool trace) {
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

void NewLine(ParityStats* s) {
    ++s->lfCount;
    ++s->lineCount;
}

}  // namespace

// The plain path: skips to the next byte that matters in the current state and looks at it.
void ScanPlain(const char* text, const ScanOptions& trace, ParityStats* stats) {
    ParityStats* s = stats;

    // The byte examined before the current one is always the one just before it in the text.
    const unsigned char* const start = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* p = start;
    bool inBlockComment = false;
    for (;;) {
        p = Skip(p, inBlockComment ? kBlockCommentStops : kCodeStops);
        const unsigned char c = *p;
        if (c == 0) return;

        if (c == '"') {  // also inside a block comment
            ++s->quoteCount;
            ++p;
            if (p - 1 > start && p[-2] == '\\') {
                // An escaped quote opens nothing, and a quote right after it is not counted.
                if (*p == '"') ++p;
                continue;
            }
            // The quoted string hides everything up to the next unescaped quote.
            for (;;) {
                p = Skip(p, kStringStops);
                if (*p == 0) return;
                if (*p == '\n') {
                    NewLine(s);
                } else if (p[-1] != '\\') {
                    ++s->quoteCount;
                    ++p;
                    break;
                }
                ++p;
            }
            continue;
        }

        if (c == '\r') {
            ++s->crCount;
            if (p[1] == '\n') {
                NewLine(s);
                ++p;
            }
            ++p;
            continue;
        }
        if (c == '\n') {
            NewLine(s);
            ++p;
            continue;
        }
        if (inBlockComment) {  // stopped at a '*'
            if (p[1] == '/') {
                inBlockComment = false;
                ++p;
            }
            ++p;
            continue;
        }

        switch (c) {
            case '#':  // to the end of the line; the line end is examined as usual
                ++s->hashComments;
                p = Skip(p + 1, kHashCommentStops);
                continue;
            case '/':
                if (p[1] == '*') {
                    ++s->blockComments;
                    inBlockComment = true;
                    ++p;
                }
                break;
            case '[':
                Open(s, kSquare, trace.traceSquare, p);
                break;
            case ']':
                Close(s, kSquare, trace.traceSquare);
                break;
            case '{':
                Open(s, kCurly, trace.traceCurly, p);
                break;
            case '}':
                Close(s, kCurly, trace.traceCurly);
                break;
            case '(':
                Open(s, kCurved, trace.traceCurved, p);
                break;
            case ')':
                Close(s, kCurved, trace.traceCurved);
                break;
            case '<':
                ++s->angleOpen;
                ++s->angleBalance;
                break;
            case '>':
                ++s->angleClose;
                --s->angleBalance;
                break;
        }
        ++p;
    }
}

bool ScanPathAvailable(ScanPath path) {
    switch (path) {
        case ScanPath::kPlain:
            return true;
#if defined(BRACKO_VECTOR_SCAN)
        case ScanPath::kSse2:
            return true;
        case ScanPath::kAvx2:
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                   __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt") &&
                   __builtin_cpu_supports("pclmul");
        case ScanPath::kAvx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                   __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("pclmul");
#endif
        default:
            return false;
    }
}

ScanPath FastestScanPath() {
    if (ScanPathAvailable(ScanPath::kAvx512)) return ScanPath::kAvx512;
    if (ScanPathAvailable(ScanPath::kAvx2)) return ScanPath::kAvx2;
    if (ScanPathAvailable(ScanPath::kSse2)) return ScanPath::kSse2;
    return ScanPath::kPlain;
}

void ScanTextOn(ScanPath path, const char* text, const ScanOptions* options, ParityStats* stats) {
    if (!stats) return;
    *stats = ParityStats{};
    stats->lineCount = 1;
    if (!text) return;
    const ScanOptions trace = options ? *options : ScanOptions{};
    if (trace.traceCurly || trace.traceCurved || trace.traceSquare || !ScanPathAvailable(path))
        path = ScanPath::kPlain;
    switch (path) {
#if defined(BRACKO_VECTOR_SCAN)
        case ScanPath::kAvx512:
            return ScanBlocksAvx512(text, stats);
        case ScanPath::kAvx2:
            return ScanBlocksAvx2(text, stats);
        case ScanPath::kSse2:
            return ScanBlocksSse2(text, stats);
#endif
        default:
            return ScanPlain(text, trace, stats);
    }
}

void ScanText(const char* text, const ScanOptions* options, ParityStats* stats) {
    ScanTextOn(FastestScanPath(), text, options, stats);
}
