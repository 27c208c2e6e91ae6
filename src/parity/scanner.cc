#include "parity/scanner.h"

#include "parity/bracket_tally.h"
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
        if (c == 0) {
            s->textLength = static_cast<std::int32_t>(p - start);
            return;
        }

        if (c == '"') {  // also inside a block comment
            ++s->quoteCount;
            ++p;
            const bool escaped = p - 1 > start && p[-2] == '\\';
            if (trace.observer)
                trace.observer->counted(trace.observer, kDoubleQuotes, !escaped,
                                        reinterpret_cast<const char*>(p - 1), s->lineCount);
            if (escaped) {
                // An escaped quote opens nothing, and a quote right after it is not counted.
                if (*p == '"') ++p;
                continue;
            }
            // The quoted string hides everything up to the next unescaped quote.
            for (;;) {
                p = Skip(p, kStringStops);
                if (*p == 0) break;  // the text ends in the string
                if (*p == '\n') {
                    NewLine(s);
                } else if (p[-1] != '\\') {
                    ++s->quoteCount;
                    if (trace.observer)
                        trace.observer->counted(trace.observer, kDoubleQuotes, false,
                                                reinterpret_cast<const char*>(p), s->lineCount);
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
                OpenBracket(s, kSquareKind, trace, p);
                break;
            case ']':
                CloseBracket(s, kSquareKind, trace, p);
                break;
            case '{':
                OpenBracket(s, kCurlyKind, trace, p);
                break;
            case '}':
                CloseBracket(s, kCurlyKind, trace, p);
                break;
            case '(':
                OpenBracket(s, kCurvedKind, trace, p);
                break;
            case ')':
                CloseBracket(s, kCurvedKind, trace, p);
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
    if (trace.traceCurly || trace.traceCurved || trace.traceSquare || trace.observer ||
        !ScanPathAvailable(path))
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
