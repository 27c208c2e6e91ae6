// The bracket scan under Tcl's own parsing rules.
#pragma once

#include <cstdint>

#include "parity/scanner.h"
#include "tcl/commands.h"

// The first syntax error the scan met, as Tcl words it. line is 0 when there was none.
struct TclSyntaxError {
    std::int32_t line, column;  // column in bytes, from 1
    const char* message;
};

// What the Tcl rules know of a text beyond its counts, for a second look at a text that does not
// balance. Any callback may be null.
struct TclObserver {
    // An opener (kSquareBrackets: a command substitution; kDoubleQuotes: a quoted word;
    // kCurlyBraces: a braced word) whose part of the text ended without its own closer: at a '}'
    // that closed an outer braced word, or at the end of the text. Those of one ending come
    // innermost first, `innermost` set on the first.
    void (*leftOpen)(TclObserver* self, BracketKindId kind, const char* at, std::int32_t line,
                     bool innermost);
    // The '{' just counted opens a braced word: a script, the body of `body`, or a word that
    // holds no blocks (`plain`: an expression, a procedure's argument list), or another;
    // `inPlain` when it stands right inside such a word.
    void (*wordOpened)(TclObserver* self, bool script, BodyKind body, bool plain, bool inPlain);
    // A command named by a plain word starts at `at`.
    void (*commandStarted)(TclObserver* self, CommandClass command, const char* at,
                           std::int32_t line);
    // A command ends at `at` (its line end or ';') without the body it needs.
    void (*bodyMissing)(TclObserver* self, const char* at, std::int32_t line);
    // A quoted (kDoubleQuotes) or braced (kCurlyBraces) word that opened at `opener` closed, and
    // what follows at `at` does not end a word.
    void (*wordEndedBadly)(TclObserver* self, BracketKindId kind, const char* opener,
                           std::int32_t openerLine, const char* at, std::int32_t line);
};

// Where a Tcl script starts: after a UTF-8 byte order mark, which `source` skips.
inline const unsigned char* SkipByteOrderMark(const unsigned char* text) {
    return text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF ? text + 3 : text;
}

// Scans the text up to its first zero byte as a Tcl script and fills stats: brackets, braces,
// parentheses and quotes count where Tcl's parser gives them a meaning (see the README). Traces
// as ScanText does. error, when not null, receives the first syntax error; observer, when not
// null, is told what the rules see.
void ScanTclText(const char* text, const ScanOptions* options, ParityStats* stats,
                 TclSyntaxError* error, TclObserver* observer = nullptr);
