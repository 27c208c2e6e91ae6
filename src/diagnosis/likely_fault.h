// Where a text that does not balance most likely went wrong: told from the nesting and the
// indentation of its lines and, under the Tcl rules, from what the rules know of its commands.
#pragma once

#include <cstdint>

#include "parity/scanner.h"

struct TextPlace {
    std::int32_t line, column;  // from 1, the column in bytes; 0 for none
};

// What told where a fault lies; the error says it in its own words.
enum class FaultClue : std::uint8_t {
    kNesting,      // the nesting of the brackets and the indentation of their lines
    kExpression,   // a braced expression holds a block: the expression lost its '}'
    kBranchWord,   // an else or elseif met as a command of its own: the '}' before it is missing
    kDefinition,   // a definition met inside a procedure's body: that body, or a block in it, never
                   // closed
    kMissingBody,  // a command ended without the body it needs: the body's '{' is missing
    kStringRunsOn,  // a quoted word ran on past its line, and Tcl found its end wrong
};

struct BracketFault {
    std::int32_t line, column;  // the likely fault; 0 when the kind balances
    bool opener;                // an opener left open there; else a closer without its opener
    FaultClue clue;
    // Where the imbalance shows when the text is read in order: the opener that began the run
    // still open at the end, or the first closer without an opener.
    std::int32_t runLine, runColumn;
    TextPlace related;  // kBranchWord: the opener of the block that never closed; kDefinition:
                        // the definition; kMissingBody: the closer left without its opener
};

// Under the Tcl rules: a '[' or '"' whose part of the text the rules ended without its closer
// (at an outer '}' or at the end of the text), the innermost of those that ended there. The
// others that ended with it are its consequences; the first of them is kept.
struct LeftOpen {
    BracketKindId kind;  // kSquareBrackets or kDoubleQuotes
    TextPlace at;
    BracketKindId outerKind;
    TextPlace outer;    // line 0 when nothing else ended with it
    bool closesOnLine;  // a '[' whose ']' stands later on its line, as text reads
};

constexpr int kMaxLeftOpen = 8;

struct LikelyFaults {
    BracketFault kinds[3];  // by BracketKindId
    // With an odd number of double quotes (or a string that ran on): the quote that opened the
    // string that lost its partner.
    std::int32_t quoteLine, quoteColumn;
    FaultClue quoteClue;  // kNesting or kStringRunsOn
    TextPlace quoteEnd;   // kStringRunsOn: where Tcl ended that string
    // The default rules: every bracket kind balances once that quote is taken for text, so
    // the kinds that do not are the string's doing.
    bool quoteExplainsBrackets;
    LeftOpen leftOpen[kMaxLeftOpen];
    std::int32_t leftOpenCount;  // how many of leftOpen are filled
};

// Reads the text again with the rules the stats came from, for the kinds whose depth is not 0
// in stats, for an odd quote count and, with the Tcl rules, for what ended without its closer
// or after a badly ended word (tclTrouble: the scan found a syntax error). Fills faults, all
// zero for what balances.
void FindLikelyFaults(const char* text, bool tclRules, const ParityStats& stats,
                      LikelyFaults* faults, bool tclTrouble = false);
