// The bracket scan under Tcl's own parsing rules.
#pragma once

#include <cstdint>

#include "parity/scanner.h"

// The first syntax error the scan met, as Tcl words it. line is 0 when there was none.
struct TclSyntaxError {
    std::int32_t line, column;  // column in bytes, from 1
    const char* message;
};

// Scans the text up to its first zero byte as a Tcl script and fills stats: brackets, braces,
// parentheses and quotes count where Tcl's parser gives them a meaning (see the README). Traces
// as ScanText does. error, when not null, receives the first syntax error.
void ScanTclText(const char* text, const ScanOptions* options, ParityStats* stats,
                 TclSyntaxError* error);
