// The problems of one text: each fault one error at the place to fix, with notes for the rest.
// The report, /E and the language server all print this one list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "parity/scanner.h"
#include "tcl/tcl_scan.h"

// What kind of fault a problem is; each has a stable name (ProblemCodeName) for editors and CI.
enum class ProblemCode : std::uint8_t {
    kBracketNeverClosed,    // a '[' without its ']'
    kBracketWithoutOpener,  // a ']' without its '['
    kBraceNeverClosed,
    kBraceWithoutOpener,
    kParenNeverClosed,
    kParenWithoutOpener,
    kQuoteNeverClosed,  // a '"' that opens a string that never ends where it should
    kTclSyntax,         // what Tcl's parser says of the text, when no count shows it
};

struct ProblemNote {
    std::int32_t line, column;  // from 1; column in bytes
    const char* message;
};

constexpr int kMaxNotes = 3;

// Lines count as the rules count them: under the Tcl rules a CR that no LF follows ends a line
// too, and a UTF-8 byte order mark is not in the first line's columns.
struct Problem {
    ProblemCode code;
    std::int32_t line, column;  // the place to fix, from 1; column in bytes
    const char* message;        // as /E prints it
    ProblemNote notes[kMaxNotes];
    std::int32_t noteCount;
};

constexpr int kMaxProblems = 8;

struct ProblemList {
    Problem problems[kMaxProblems];  // in the order of their places in the text
    std::int32_t count;
    // Why the text was not checked whole (it ends at a zero byte before its end, or it is
    // UTF-16 or UTF-32): a sentence for the user, empty when it was. The problems are those of
    // the part read.
    char unread[192];
};

// The stable name of a kind of problem, such as "brace-never-closed".
const char* ProblemCodeName(ProblemCode code);

// Lists the problems of a text already scanned: stats and error (null with the default rules)
// are what the scan of the same text under the same rules filled. size is the length of the
// whole text, zero bytes included.
void ListProblems(const char* text, std::size_t size, bool tclRules, const ParityStats& stats,
                  const TclSyntaxError* error, ProblemList* list);

// Scans the text (size bytes, followed by a zero byte as std::string's c_str() gives) under the
// chosen rules and lists its problems. For callers that keep texts of their own, such as an
// editor's documents.
void DiagnoseText(const char* text, std::size_t size, bool tclRules, ProblemList* list);

// The line of the error of one bracket kind (BracketKindId), 0 when there is none: what the
// report names as that kind's likely fault.
std::int32_t ErrorLineOf(const ProblemList& list, BracketKindId kind);

// Prints the list as compilers write theirs, one line each, on standard output:
// NAME:LINE:COLUMN: error: MESSAGE, then NAME:LINE:COLUMN: note: MESSAGE for each note; for a
// text not checked whole, only NAME: error: REASON. Returns how many errors it printed.
int PrintProblems(const char* name, const ProblemList& list);
