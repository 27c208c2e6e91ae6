// What Tcl later makes of a braced word, told from the command it is an argument of.
#pragma once

#include <cstddef>
#include <cstdint>

enum class WordRole : std::uint8_t {
    kData,    // text: only its braces count
    kScript,  // a script that runs later: read as one
    kExpr,    // an expression
    kCases,   // switch's list of patterns and bodies
};

// The words of one command so far. Small and plain, so that equal nestings compare equal.
struct CommandWords {
    std::uint8_t command;  // which known command, 0 for any other
    std::uint8_t state;    // where the command's keywords have led, per command
    std::uint16_t index;   // the word being read, 0 for the command's name; stops at its maximum
};

// The role of a braced word that starts the current word.
WordRole RoleOfBracedWord(const CommandWords& words);

// Whether the command's words must be followed one by one. They need not in the arguments of a
// command that takes no script, where only a braced word after a script option (see below) is
// a script.
inline bool NeedsWords(const CommandWords& words) {
    return words.command != 0 || words.index == 0;
}

// What a braced script is the body of.
enum class BodyKind : std::uint8_t {
    kOther,      // a script that runs where it stands: if, foreach, catch, eval ...
    kProcedure,  // a script that runs when called: proc, method, constructor, destructor
    kContainer,  // a script of definitions: namespace eval, oo::class create, class bodies
};

// What the braced word that starts the current word is the body of.
BodyKind BodyOfBracedWord(const CommandWords& words);

enum class CommandClass : std::uint8_t {
    kOther,
    kDefinition,    // proc, method, constructor, class definitions: at home at the top level and
                    // in containers, not inside a procedure's body
    kContinuation,  // else, elseif: words that only continue an if, never a command of their own
};

// Whether the braced word that starts the current word is a procedure's argument list.
bool IsArgumentList(const CommandWords& words);

// What a command named by the plain word `literal` is.
CommandClass ClassOfCommand(const char* literal, std::size_t length);

// Whether a command that ends after these words lacks the body it needs: `if {$x}`,
// `proc p {a}`, `foreach x $l`, `while 1`, `switch $x`.
bool MissesBody(const CommandWords& words);

// -command, -postcommand, -xscrollcommand ...: options whose value is a script.
bool IsScriptOption(const char* literal, std::size_t length);

// Moves past the current word. `literal` is its text when it is a plain word (no substitution,
// no escape, not braced or quoted), else null.
void PassWordOfKnownCommand(CommandWords* words, const char* literal, std::size_t length);
inline void PassWord(CommandWords* words, const char* literal, std::size_t length) {
    // Most words are arguments of commands with no braced scripts, and no option names.
    if (words->command == 0 && words->index != 0 && !(literal && literal[0] == '-')) {
        words->state = 0;
        if (words->index < UINT16_MAX) ++words->index;
        return;
    }
    PassWordOfKnownCommand(words, literal, length);
}
