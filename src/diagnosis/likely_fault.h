// Where a bracket kind that does not balance most likely went wrong, told from the nesting and
// the indentation of the lines.
#pragma once

#include <cstdint>

#include "parity/scanner.h"

struct BracketFault {
    std::int32_t line, column;  // the likely fault, counted from 1; 0 when the kind balances
    bool opener;                // an opener left open there; else a closer without its opener
    // Where the imbalance shows when the text is read in order: the opener that began the run
    // still open at the end, or the first closer without an opener.
    std::int32_t runLine, runColumn;
};

struct LikelyFaults {
    BracketFault kinds[3];  // by BracketKindId
    // With an odd number of double quotes: the last quote that opened a string, else the last
    // one counted.
    std::int32_t quoteLine, quoteColumn;
};

// Reads the text again with the rules the stats came from, for the kinds whose depth is not 0
// in stats and for an odd quote count, and fills faults (all zero for what balances).
void FindLikelyFaults(const char* text, bool tclRules, const ParityStats& stats,
                      LikelyFaults* faults);
