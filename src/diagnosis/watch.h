// The second look at a text that does not balance: what it keeps while the scan reads the text
// again. Shared by the nesting watch (likely_fault.cc), the Tcl rules' clues (tcl_clues.cc) and
// the quote pairing (quote_pairs.cc).
#pragma once

#include <cstdint>

#include "diagnosis/likely_fault.h"
#include "parity/scanner.h"
#include "tcl/tcl_scan.h"

// Open openers followed per kind. Deeper ones are only counted: nesting that deep says nothing
// a person can act on, and the watch needs no memory that the text decides.
constexpr int kTrackedDepth = 256;

struct Place {
    const char* at;
    std::int32_t line, column, indent;
    std::int32_t logical;  // the line its logical line starts on: backslash-newlines join lines
    bool leading;          // the first thing on its line
};

// What a block passes to the one around it when it closes: the likely fault of a chain of
// blocks that all closed wrongly, up to this one.
struct Suspect {
    Place opener;  // an opener left open: its closer closed an outer block instead
    Place closer;  // a closer that closed an outer block too early
    bool haveOpener, haveCloser;
};

struct Opener {
    const char* at;
    Place place;
    bool trailing;      // nothing but blanks after it on its line, as a block's opener stands
    bool suspicious;    // its block holds a line no deeper than its own
    bool deeperInside;  // ... or one deeper than its own
    BodyKind body;      // Tcl rules: what the braced script it opens is the body of
    bool script;        // Tcl rules: it opens a braced script
    bool plain;         // Tcl rules: it opens an expression or an argument list
    Suspect inside;     // from the blocks in it
    Place lastBlock;    // the latest block over several lines that closed in it; line 0 for none
};

// One kind's brackets as the scan counts them.
struct KindWatch {
    bool watched;
    Opener open[kTrackedDepth];  // the outermost open openers, the outermost first
    std::int32_t openCount;
    std::int64_t deeper;  // open openers above the tracked ones
    std::int32_t lastLine;
    Suspect outside;  // from the blocks at the top level
    Place firstSurplus, surplusFault;
    bool haveSurplus;
};

// How far the current line has been read, so that many brackets on one long line cost no more
// than one read of it.
struct LineCursor {
    const char* at;  // null before the first place
    Place place;     // of the byte at `at`
};

// The quote pairing that moves the fewest strings off their lines (quote_pairs.cc).
struct QuotePairs {
    std::int64_t count;  // quotes that open or close a string, so far
    const char* last;    // the latest of them
    std::int32_t lastLine;
    std::int64_t spanningPaired;   // strings over a line end when quotes pair from the first
    std::int64_t spanningShifted;  // ... when the first is left alone and the others pair
    std::int64_t best;             // the least of spanningPaired - spanningShifted at a lone quote
    bool haveBest;
    Place lone;  // the quote left alone at the best
    const char* loneAt;
    std::int64_t depthsAtLone[3];  // the depth of each bracket kind just before it
};

struct Definition {
    const char* body;  // where the body's '{' is
    Place place, fault;
};

constexpr int kMaxDefinitions = 8;

// The Tcl rules' clues (tcl_clues.cc).
struct TclClues {
    LeftOpen* current;  // the ending now told, null between endings
    bool branchWord;    // an else met as a command, in a block still open
    Place branch, branchBlock;
    // Definitions met inside procedures' bodies, the first in each body; legal, if rare, in a
    // body that closes later, so only one in a body still open at the end counts.
    Definition definitions[kMaxDefinitions];
    std::int32_t definitionCount;
    bool definition;  // the earliest of them in a body still open
    Place definitionFault, definitionPlace;
    bool missingBody;  // a command without its body, before the first closer left over
    Place bodyPlace;
    bool blockInPlain;  // a block opened right inside an expression or an argument list
    Place plainOpener;
    bool badWord;  // the first quoted word that ran on past its line and ended wrong
    Place badWordOpener, badWordEnd;
};

struct Watch : BracketObserver, TclObserver {
    const char* text = nullptr;
    bool loneCrEndsLine = false;  // as Tcl reads a file
    KindWatch kinds[3] = {};
    bool watchQuotes = false;
    Place quote = {}, openingQuote = {};
    bool haveOpeningQuote = false;
    bool pairQuotes = false;  // the default rules: pair them over the whole text
    QuotePairs pairs = {};
    std::int64_t depths[3] = {};  // of each bracket kind so far
    LineCursor cursor = {};
    bool tclClues = false;
    TclClues clues = {};
    LikelyFaults* faults = nullptr;
};

// The place of the byte at `at` on the given line. Cheapest in text order.
Place PlaceOf(Watch* w, const char* at, std::int32_t line);

// Whether the block holds lines deeper than its opener and then one that is not: it was left open
// above that one. Without lines deeper inside, the indentation says nothing.
inline bool LeftOpenAbove(const Opener& o) {
    return o.suspicious && o.deeperInside;
}

// Whether the brackets from the '[' at `at` come back to none before its line ends, counted as
// plain text.
bool ClosesOnLine(const char* at);

// What a line seen inside the innermost open block of a kind says of it: a line no deeper than
// its opener's suggests it was left open above.
void NoteLine(Watch* w, KindWatch* k, const Place& here);

// The Tcl rules' callbacks, and what they found once the text is read.
void WatchTclClues(Watch* w);
void FinishTclClues(Watch* w);

// Quotes under the default rules.
void PairQuote(Watch* w, const char* at, std::int32_t line);
void FinishQuotePairs(Watch* w, const std::int32_t depths[3]);
