// The one-pass bracket parity scan.
#pragma once

#include <cstdint>

struct BracketObserver;

// The trace switches: /TB, /TC and /TS, each 0 or 1; and who else wants to see each bracket that
// counts, where it stands (null for nobody).
struct ScanOptions {
    std::int32_t traceCurly;
    std::int32_t traceCurved;
    std::int32_t traceSquare;
    BracketObserver* observer = nullptr;
};

enum BracketKindId { kSquareBrackets, kCurlyBraces, kCurvedBrackets, kDoubleQuotes };

// Told of every bracket and double quote a scan counts, in text order: for a second look at a
// text that does not balance. A quote "opens" when it starts a string.
struct BracketObserver {
    void (*counted)(BracketObserver* self, BracketKindId kind, bool opens, const char* at,
                    std::int32_t line);
};

// Every counter and line mark of one scan. Line numbers count from 1; 0 means none.
struct ParityStats {
    std::int32_t squareOpen, squareClose, squareDepth;
    std::int32_t lastSquareOpenLine, lastSquareCloseLine, squareBalancedLine;
    std::int32_t curlyOpen, curlyClose, curlyDepth;
    std::int32_t lastCurlyOpenLine, lastCurlyCloseLine, curlyBalancedLine;
    std::int32_t curvedOpen, curvedClose, curvedDepth;
    std::int32_t lastCurvedOpenLine, lastCurvedCloseLine, curvedBalancedLine;
    std::int32_t angleOpen, angleClose, angleBalance;
    std::int32_t quoteCount;
    std::int32_t crCount, lfCount;
    std::int32_t blockComments, hashComments;
    std::int32_t lineCount;

    // Where an unbalanced run began: the line of the latest opener met at depth 0, and the
    // line of the first closer that took the depth below 0.
    std::int32_t squareRunStartLine, squareFirstSurplusLine;
    std::int32_t curlyRunStartLine, curlyFirstSurplusLine;
    std::int32_t curvedRunStartLine, curvedFirstSurplusLine;

    // The bytes read: those before the zero byte that ends the text.
    std::int32_t textLength;
};

// Scans the text up to its first zero byte and fills stats. With a trace option set, prints
// where root-level runs of that bracket kind start and end.
void ScanText(const char* text, const ScanOptions* options, ParityStats* stats);
