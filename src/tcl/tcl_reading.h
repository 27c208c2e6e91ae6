// The Tcl scan's own parts: its frames, its state, and the steps its readings share. Only the
// scan's files include this.
#pragma once

#include <cstddef>
#include <cstdint>

#include "parity/scanner.h"
#include "tcl/commands.h"
#include "tcl/tcl_scan.h"

namespace tcl_reading {

// What the text is read as, one frame per nesting level.
enum class FrameKind : std::uint8_t {
    kScript,    // commands: the file, a [command substitution], a braced script
    kExpr,      // a braced expression
    kCases,     // switch's braced list of patterns and bodies
    kData,      // a braced word whose text only its braces matter in
    kQuoted,    // a "quoted word"
    kVarIndex,  // the index of $name(index)
};

enum class ScriptEnd : std::uint8_t { kText, kBracket, kBrace };

// States of a script frame; a case list uses the first, third and fourth. In the arguments of a
// command whose words need not be followed (NeedsWords), the script reads them as one stretch.
enum : std::uint8_t { kCommandStart, kBetweenWords, kInWord, kComment, kArguments };

struct Frame {
    FrameKind kind;
    ScriptEnd end;            // scripts: what closes them; braced scripts end at a brace
    std::uint8_t state;       // scripts and case lists
    bool substitutes;         // quoted: [ and $ work inside; not in a case list's quoted element
    bool guessed;             // braced scripts: only guessed to be one (see ScriptArguments)
    bool plain;               // braced words that hold no blocks: expressions, argument lists
    CommandWords words;       // scripts: the command being read; case lists: the element count
    std::int32_t base;        // frames that end at a brace: the brace depth before their '{'
    std::int32_t outerBase;   // such frames: the innermost base around them, -1 for none
    std::int32_t line;        // where the frame opened; not compared
    const unsigned char* at;  // the same place in the text; not compared
};

inline bool EndsAtBrace(const Frame& f) {
    return f.kind == FrameKind::kData || f.kind == FrameKind::kExpr ||
           f.kind == FrameKind::kCases ||
           (f.kind == FrameKind::kScript && f.end == ScriptEnd::kBrace);
}

inline bool SameNesting(const Frame& a, const Frame& b) {
    return a.kind == b.kind && a.end == b.end && a.state == b.state &&
           a.substitutes == b.substitutes && a.guessed == b.guessed && a.plain == b.plain &&
           a.words.command == b.words.command && a.words.state == b.words.state &&
           a.words.index == b.words.index && a.base == b.base && a.outerBase == b.outerBase;
}

// Equal frames nested in each other are kept once with a count, so that a deep nesting of one
// shape costs no memory; nestings that change shape more often than this are followed
// approximately beyond it.
inline constexpr int kMaxRuns = 4096;

struct Run {
    Frame frame;
    std::uint32_t count;
};

struct Stops {
    bool stop[256];
};

constexpr Stops MakeStops(const char* bytes) {
    Stops table{};
    table.stop[0] = true;
    for (; *bytes; ++bytes) table.stop[static_cast<unsigned char>(*bytes)] = true;
    return table;
}

// The bytes each reading must look at; all others pass unseen.
inline constexpr Stops kWordStops = MakeStops(" \t\v\f\r\n;[]${}()<>\\");
inline constexpr Stops kArgumentStops = MakeStops("\r\n;[]${}\"<>\\");
inline constexpr Stops kCommentStops = MakeStops("\r\n{}\\");
inline constexpr Stops kQuotedStops = MakeStops("\r\n\"[${}\\");
inline constexpr Stops kVarIndexStops = MakeStops("\r\n)[${}\\");
inline constexpr Stops kDataStops = MakeStops("\r\n{}<>\\");
inline constexpr Stops kExprStops = MakeStops("\r\n\"{}[$()<>\\");
inline constexpr Stops kElementStops = MakeStops(" \t\v\f\r\n{}\\");

inline bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

inline bool IsNameChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

inline constexpr const char* kMissingBrace = "missing close-brace";
inline constexpr const char* kMissingBracket = "missing close-bracket";
inline constexpr const char* kMissingQuote = "missing \"";
inline constexpr const char* kMissingParen = "missing )";
inline constexpr const char* kMissingVarBrace = "missing close-brace for variable name";
inline constexpr const char* kExtraAfterBrace = "extra characters after close-brace";
inline constexpr const char* kExtraAfterQuote = "extra characters after close-quote";

struct TclScan {
    const unsigned char* text;
    const unsigned char* p;
    ParityStats* s;
    ScanOptions trace;
    Frame top;
    Run* runs;
    int runCount;
    std::int32_t braceBase;        // base of the innermost frame that ends at a brace, -1 for none
    const unsigned char* literal;  // start of the plain word the top script is reading, or null
    std::uint32_t nestingChanges;  // pushes and pops so far: a reading goes on while it is on top
    std::int32_t strayBraces;      // '}' counted outside every braced word (see ScriptBetweenWords)
    const unsigned char* wordStart;  // where a word starts with no blank before it: after {*}, or
                                     // after a quoted or braced word that ended wrongly
    TclObserver* events;             // null for nobody
    std::int32_t guessing;           // guessed scripts open: what ends in them is not told
    // The first syntax error; its column is counted at the end.
    const unsigned char* errorAt;
    std::int32_t errorLine;
    const char* errorMessage;
};

// How deep Tcl's brace matching is: the braces counted, but for the stray '}'s.
inline std::int32_t BraceLevel(const TclScan* t) {
    return t->s->curlyDepth + t->strayBraces;
}

// A CR that no LF follows ends a line, as Tcl's `source` reads a file; before an LF it is a
// blank.
inline bool LoneCr(const unsigned char* p) {
    return *p == '\r' && p[1] != '\n';
}

// A backslash before a line end: Tcl reads it, the line end and the blanks after as one blank.
inline bool BackslashNewline(const unsigned char* p) {
    return p[1] == '\n' || p[1] == '\r';
}

// Frames, openers and closers, words and commands (tcl_frames.cc).
void NoteError(TclScan* t, std::int32_t line, const unsigned char* at, const char* message);
void NewLine(TclScan* t);
void CountCr(TclScan* t);
const unsigned char* LineStart(const unsigned char* text, const unsigned char* at);
bool Backslash(TclScan* t);
void CopyFrame(Frame* to, const Frame& from);
void Push(TclScan* t, const Frame& next);
void Pop(TclScan* t);
void ReportUnclosed(TclScan* t, const Frame& f, bool* innermost);
Frame ScriptFrame(ScriptEnd end, std::int32_t line, const unsigned char* at);
void OpenSubstitution(TclScan* t);
void CountQuote(TclScan* t, bool opens);
void OpenQuoted(TclScan* t, bool substitutes);
void OpenBraced(TclScan* t, FrameKind kind);
bool AtLineEnd(const unsigned char* p);
void OpenGuessedScript(TclScan* t);
void AfterWord(TclScan* t, const char* message, const Frame& word,
               const unsigned char* literal = nullptr, std::size_t length = 0);
void CloseBrace(TclScan* t);
void LooseBrace(TclScan* t);
void Variable(TclScan* t);
void CountCurved(TclScan* t, unsigned char c);
void CountAngle(TclScan* t, unsigned char c);
bool CommonByte(TclScan* t, unsigned char c);
void Skip(TclScan* t, const Stops& stops);
void EndWord(TclScan* t);
void EndCommand(TclScan* t);
void CloseSubstitution(TclScan* t);
bool StartsWordEnd(const TclScan* t, const unsigned char* p);

// The readings of a script (tcl_script.cc): each goes on until the nesting changes or the text
// ends.
void Script(TclScan* t);
void ScriptComment(TclScan* t);

}  // namespace tcl_reading
