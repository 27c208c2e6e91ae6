#include "tcl/tcl_scan.h"

#include "parity/bracket_tally.h"
#include "tcl/commands.h"

namespace {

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

bool EndsAtBrace(const Frame& f) {
    return f.kind == FrameKind::kData || f.kind == FrameKind::kExpr ||
           f.kind == FrameKind::kCases ||
           (f.kind == FrameKind::kScript && f.end == ScriptEnd::kBrace);
}

bool SameNesting(const Frame& a, const Frame& b) {
    return a.kind == b.kind && a.end == b.end && a.state == b.state &&
           a.substitutes == b.substitutes && a.guessed == b.guessed && a.plain == b.plain &&
           a.words.command == b.words.command && a.words.state == b.words.state &&
           a.words.index == b.words.index && a.base == b.base && a.outerBase == b.outerBase;
}

// Equal frames nested in each other are kept once with a count, so that a deep nesting of one
// shape costs no memory; nestings that change shape more often than this are followed
// approximately beyond it.
constexpr int kMaxRuns = 4096;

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
constexpr Stops kWordStops = MakeStops(" \t\v\f\r\n;[]${}()<>\\");
constexpr Stops kArgumentStops = MakeStops("\r\n;[]${}\"<>\\");
constexpr Stops kCommentStops = MakeStops("\r\n{}\\");
constexpr Stops kQuotedStops = MakeStops("\r\n\"[${}\\");
constexpr Stops kVarIndexStops = MakeStops("\r\n)[${}\\");
constexpr Stops kDataStops = MakeStops("\r\n{}<>\\");
constexpr Stops kExprStops = MakeStops("\r\n\"{}[$()<>\\");
constexpr Stops kElementStops = MakeStops(" \t\v\f\r\n{}\\");

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

bool IsNameChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

constexpr const char* kMissingBrace = "missing close-brace";
constexpr const char* kMissingBracket = "missing close-bracket";
constexpr const char* kMissingQuote = "missing \"";
constexpr const char* kMissingParen = "missing )";
constexpr const char* kMissingVarBrace = "missing close-brace for variable name";
constexpr const char* kExtraAfterBrace = "extra characters after close-brace";
constexpr const char* kExtraAfterQuote = "extra characters after close-quote";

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
std::int32_t BraceLevel(const TclScan* t) {
    return t->s->curlyDepth + t->strayBraces;
}

// An error on an earlier line than the one noted wins (an unclosed frame is told when it ends);
// on the same line, the first one met, as Tcl's parser meets them.
void NoteError(TclScan* t, std::int32_t line, const unsigned char* at, const char* message) {
    if (t->errorAt && line >= t->errorLine) return;
    t->errorAt = at;
    t->errorLine = line;
    t->errorMessage = message;
}

void NewLine(TclScan* t) {
    ++t->s->lfCount;
    ++t->s->lineCount;
}

// A CR that no LF follows ends a line, as Tcl's `source` reads a file; before an LF it is a
// blank.
bool LoneCr(const unsigned char* p) {
    return *p == '\r' && p[1] != '\n';
}

void CountCr(TclScan* t) {
    ++t->s->crCount;
    if (LoneCr(t->p)) ++t->s->lineCount;
}

// A backslash before a line end: Tcl reads it, the line end and the blanks after as one blank.
bool BackslashNewline(const unsigned char* p) {
    return p[1] == '\n' || p[1] == '\r';
}

// Where the line holding `at` starts.
const unsigned char* LineStart(const unsigned char* text, const unsigned char* at) {
    const unsigned char* start = at;
    while (start > text && start[-1] != '\n' && !LoneCr(start - 1)) --start;
    return start;
}

// A backslash and what it escapes; returns true for a backslash-newline, which Tcl reads as a
// blank. A CR LF after the backslash counts as the newline it is in a file read as text.
bool Backslash(TclScan* t) {
    const unsigned char* p = t->p;
    if (p[1] == 0) {
        t->p = p + 1;
        return false;
    }
    if (p[1] == '\n') {
        NewLine(t);
        t->p = p + 2;
        return true;
    }
    if (p[1] == '\r') {
        ++t->s->crCount;
        if (p[2] == '\n') {
            NewLine(t);
            t->p = p + 3;
        } else {
            ++t->s->lineCount;
            t->p = p + 2;
        }
        return true;
    }
    t->p = p + 2;
    return false;
}

// Copies a frame field by field. A frame is written a field at a time while it is read (its
// state, its words); a copy of it whole would wait for those stores to land before it could
// read them (a stall of 20 ns and more, at every nesting).
void CopyFrame(Frame* to, const Frame& from) {
    to->kind = from.kind;
    to->end = from.end;
    to->state = from.state;
    to->substitutes = from.substitutes;
    to->guessed = from.guessed;
    to->plain = from.plain;
    to->words.command = from.words.command;
    to->words.state = from.words.state;
    to->words.index = from.words.index;
    to->base = from.base;
    to->outerBase = from.outerBase;
    to->line = from.line;
    to->at = from.at;
}

void Push(TclScan* t, const Frame& next) {
    Run* last = t->runCount > 0 ? &t->runs[t->runCount - 1] : nullptr;
    if (last && SameNesting(last->frame, t->top) && last->count < UINT32_MAX) {
        ++last->count;
    } else if (t->runCount < kMaxRuns) {
        Run& run = t->runs[t->runCount++];
        CopyFrame(&run.frame, t->top);
        run.count = 1;
    } else if (last->count < UINT32_MAX) {
        ++last->count;  // approximate from here on
    }
    CopyFrame(&t->top, next);
    ++t->nestingChanges;
}

void Pop(TclScan* t) {
    ++t->nestingChanges;
    Run& last = t->runs[t->runCount - 1];
    t->top = last.frame;
    if (--last.count == 0) --t->runCount;
}

void TellLeftOpen(TclScan* t, BracketKindId kind, const Frame& f, bool* innermost) {
    if (t->events && t->events->leftOpen && t->guessing == 0)
        t->events->leftOpen(t->events, kind, reinterpret_cast<const char*>(f.at), f.line,
                            *innermost);
    *innermost = false;
}

// A frame that ends without its closer; innermost is true until one has been told of.
void ReportUnclosed(TclScan* t, const Frame& f, bool* innermost) {
    switch (f.kind) {
        case FrameKind::kScript:
            NoteError(t, f.line, f.at,
                      f.end == ScriptEnd::kBracket ? kMissingBracket : kMissingBrace);
            TellLeftOpen(t, f.end == ScriptEnd::kBracket ? kSquareBrackets : kCurlyBraces, f,
                         innermost);
            break;
        case FrameKind::kQuoted:
            if (f.substitutes) {
                NoteError(t, f.line, f.at, kMissingQuote);
                TellLeftOpen(t, kDoubleQuotes, f, innermost);
            }
            break;
        case FrameKind::kVarIndex:
            NoteError(t, f.line, f.at, kMissingParen);
            break;
        default:
            NoteError(t, f.line, f.at, kMissingBrace);
            TellLeftOpen(t, kCurlyBraces, f, innermost);
    }
}

Frame ScriptFrame(ScriptEnd end, std::int32_t line, const unsigned char* at) {
    return {FrameKind::kScript, end, kCommandStart, false, false, false, {}, 0, -1, line, at};
}

void OpenSubstitution(TclScan* t) {
    t->literal = nullptr;
    OpenBracket(t->s, kSquareKind, t->trace, t->p);
    Push(t, ScriptFrame(ScriptEnd::kBracket, t->s->lineCount, t->p));
    ++t->p;
}

void CountQuote(TclScan* t, bool opens) {
    ++t->s->quoteCount;
    if (t->trace.observer)
        t->trace.observer->counted(t->trace.observer, kDoubleQuotes, opens,
                                   reinterpret_cast<const char*>(t->p), t->s->lineCount);
}

void OpenQuoted(TclScan* t, bool substitutes) {
    if (substitutes) CountQuote(t, true);
    Push(t, {FrameKind::kQuoted,
             ScriptEnd::kText,
             0,
             substitutes,
             false,
             false,
             {},
             0,
             -1,
             t->s->lineCount,
             t->p});
    ++t->p;
}

// A '{' that opens a braced word read as `kind`.
void OpenBraced(TclScan* t, FrameKind kind) {
    const bool inScript = t->top.kind == FrameKind::kScript;
    Frame f = {kind,
               ScriptEnd::kBrace,
               kCommandStart,
               false,
               false,
               kind == FrameKind::kExpr || (inScript && IsArgumentList(t->top.words)),
               {},
               BraceLevel(t),
               t->braceBase,
               t->s->lineCount,
               t->p};
    t->literal = nullptr;
    OpenBracket(t->s, kCurlyKind, t->trace, t->p);
    if (t->events && t->events->wordOpened)
        t->events->wordOpened(t->events, kind == FrameKind::kScript,
                              inScript && kind == FrameKind::kScript
                                  ? BodyOfBracedWord(t->top.words)
                                  : BodyKind::kOther,
                              f.plain, t->top.plain);
    t->braceBase = f.base;
    Push(t, f);
    ++t->p;
}

bool AtLineEnd(const unsigned char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\n' || *p == '\r';
}

void OpenGuessedScript(TclScan* t) {
    OpenBraced(t, FrameKind::kScript);
    t->top.guessed = true;
    ++t->guessing;
}

// After a word that ends with a quote or a brace, in a script: Tcl wants a blank, the end of
// the command or the end of what holds the script. Anything else is an error; the scan reads
// it as the start of the next word.
void CheckWordEnd(TclScan* t, const char* message, const Frame& word) {
    const unsigned char* p = t->p;
    const unsigned char c = *p;
    if (c == 0 || IsBlank(c) || c == '\n' || c == ';') return;
    if (c == ']' && t->top.end == ScriptEnd::kBracket) return;
    if (c == '}' && BraceLevel(t) > 0 && BraceLevel(t) - 1 == t->braceBase) return;
    if (c == '\\' && BackslashNewline(p)) return;
    NoteError(t, t->s->lineCount, t->p, message);
    if (t->events && t->events->wordEndedBadly && t->guessing == 0)
        t->events->wordEndedBadly(t->events,
                                  word.kind == FrameKind::kQuoted ? kDoubleQuotes : kCurlyBraces,
                                  reinterpret_cast<const char*>(word.at), word.line,
                                  reinterpret_cast<const char*>(p), t->s->lineCount);
    t->wordStart = p;
}

// The parent of a closed quoted or braced word takes up again after it. literal is the text of
// a braced word of one word's text, which commands read as written (`if {0}`), else null.
void AfterWord(TclScan* t, const char* message, const Frame& word,
               const unsigned char* literal = nullptr, std::size_t length = 0) {
    Frame& f = t->top;
    t->literal = nullptr;
    if (f.kind == FrameKind::kScript) {
        if (NeedsWords(f.words))
            PassWord(&f.words, reinterpret_cast<const char*>(literal), literal ? length : 0);
        f.state = NeedsWords(f.words) ? kBetweenWords : kArguments;
        CheckWordEnd(t, message, word);
    } else if (f.kind == FrameKind::kCases) {
        PassWord(&f.words, nullptr, 0);
        f.state = kBetweenWords;
    }
}

bool OneWord(const unsigned char* text, std::size_t length) {
    constexpr std::size_t kLongest = 16;  // the words commands look for are short
    if (length == 0 || length > kLongest) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (IsBlank(text[i]) || text[i] == '\n' || text[i] == '\\') return false;
    return true;
}

// A '}' that counts. When it closes the innermost braced frame, that frame and whatever it
// still holds open end here.
void CloseBrace(TclScan* t) {
    CloseBracket(t->s, kCurlyKind, t->trace, t->p);
    ++t->p;
    if (BraceLevel(t) != t->braceBase) return;
    bool innermost = true;
    while (t->runCount > 0) {
        Frame f;
        CopyFrame(&f, t->top);
        Pop(t);
        if (EndsAtBrace(f)) {
            if (f.guessed) --t->guessing;
            t->braceBase = f.outerBase;
            const unsigned char* content = f.at + 1;
            const std::size_t length = static_cast<std::size_t>(t->p - 1 - content);
            AfterWord(t, kExtraAfterBrace, f, OneWord(content, length) ? content : nullptr, length);
            return;
        }
        ReportUnclosed(t, f, &innermost);
    }
}

// A brace that is not a braced word's own: it counts only inside a braced word, where Tcl
// matches every brace.
void LooseBrace(TclScan* t) {
    if (BraceLevel(t) == 0) {
        ++t->p;
    } else if (*t->p == '{') {
        OpenBracket(t->s, kCurlyKind, t->trace, t->p);
        ++t->p;
    } else {
        CloseBrace(t);
    }
}

// '$': a variable reference, whose delimiters count as nothing (inside a braced word its braces
// still count, as Tcl matches them), or a plain '$'.
void Variable(TclScan* t) {
    const unsigned char* q = t->p + 1;
    if (*q == '{') {
        const std::int32_t line = t->s->lineCount;
        const bool counts = BraceLevel(t) > 0;
        t->literal = nullptr;
        for (;; ++q) {
            const unsigned char c = *q;
            if (c == 0) {
                NoteError(t, line, t->p, kMissingVarBrace);
                t->p = q;
                return;
            }
            if (c == '\n') NewLine(t);
            if (c == '\r') {
                ++t->s->crCount;
                if (LoneCr(q)) ++t->s->lineCount;
            }
            if (c == '\\' && counts && q[1] != 0) {
                // The braced word's matching skips what a backslash escapes; the name still
                // ends at that '}' when the script runs.
                const unsigned char escaped = *++q;
                if (escaped == '\n') NewLine(t);
                if (escaped == '\r') {
                    ++t->s->crCount;
                    if (LoneCr(q)) ++t->s->lineCount;
                }
                if (escaped == '}') {
                    t->p = q + 1;
                    return;
                }
                continue;
            }
            if (c == '{' && counts) OpenBracket(t->s, kCurlyKind, t->trace, q);
            if (c == '}' && q > t->p + 1) {
                if (counts) CloseBracket(t->s, kCurlyKind, t->trace, q);
                t->p = q + 1;
                return;
            }
        }
    }
    for (;;) {
        if (IsNameChar(*q)) {
            ++q;
        } else if (q[0] == ':' && q[1] == ':') {
            while (*q == ':') ++q;
        } else {
            break;
        }
    }
    if (*q == '(') {
        t->literal = nullptr;
        t->p = q;
        Push(t, {FrameKind::kVarIndex,
                 ScriptEnd::kText,
                 0,
                 false,
                 false,
                 false,
                 {},
                 0,
                 -1,
                 t->s->lineCount,
                 q});
        ++t->p;
        return;
    }
    if (q > t->p + 1) t->literal = nullptr;
    t->p = q;
}

void CountCurved(TclScan* t, unsigned char c) {
    if (c == '(')
        OpenBracket(t->s, kCurvedKind, t->trace, t->p);
    else
        CloseBracket(t->s, kCurvedKind, t->trace, t->p);
    ++t->p;
}

void CountAngle(TclScan* t, unsigned char c) {
    if (c == '<') {
        ++t->s->angleOpen;
        ++t->s->angleBalance;
    } else {
        ++t->s->angleClose;
        --t->s->angleBalance;
    }
    ++t->p;
}

// Bytes that every reading treats alike; returns false for any other.
bool CommonByte(TclScan* t, unsigned char c) {
    switch (c) {
        case '\n':
            NewLine(t);
            ++t->p;
            return true;
        case '\r':
            CountCr(t);
            ++t->p;
            return true;
        case '\\':
            Backslash(t);
            return true;
        default:
            return false;
    }
}

void Skip(TclScan* t, const Stops& stops) {
    const unsigned char* p = t->p;
    while (!stops.stop[*p]) ++p;
    t->p = p;
}

void EndWord(TclScan* t) {
    Frame& f = t->top;
    const char* literal = reinterpret_cast<const char*>(t->literal);
    const std::size_t length = literal ? static_cast<std::size_t>(t->p - t->literal) : 0;
    if (f.words.index == 0 && literal && t->events && t->events->commandStarted)
        t->events->commandStarted(t->events, ClassOfCommand(literal, length), literal,
                                  t->s->lineCount);
    PassWord(&f.words, literal, length);
    t->literal = nullptr;
    f.state = NeedsWords(f.words) ? kBetweenWords : kArguments;
}

// Ends the command at the byte before t->p: a line end or ';'.
void EndCommand(TclScan* t) {
    if (t->events && t->events->bodyMissing && MissesBody(t->top.words)) {
        const unsigned char* at = t->p - 1;
        const bool lineEnd = *at == '\n' || *at == '\r';
        if (*at == '\n' && at > t->text && at[-1] == '\r') --at;  // where a CR LF starts
        t->events->bodyMissing(t->events, reinterpret_cast<const char*>(at),
                               t->s->lineCount - (lineEnd ? 1 : 0));
    }
    t->top.state = kCommandStart;
    t->top.words = {};
}

void CloseSubstitution(TclScan* t) {
    CloseBracket(t->s, kSquareKind, t->trace, t->p);
    ++t->p;
    Pop(t);
    t->literal = nullptr;
}

bool StartsWordEnd(const TclScan* t, const unsigned char* p) {
    const unsigned char c = *p;
    return c == 0 || IsBlank(c) || c == '\n' || c == ';' ||
           (c == ']' && t->top.end == ScriptEnd::kBracket);
}

// Between words of a script: blanks, command ends, comments and the first byte of a word.
void ScriptBetweenWords(TclScan* t) {
    Frame& f = t->top;
    while (*t->p == ' ' || *t->p == '\t') ++t->p;
    const unsigned char c = *t->p;
    switch (c) {
        case ' ':
        case '\t':
        case '\v':
        case '\f':
            ++t->p;
            return;
        case '\r': {
            const bool ends = LoneCr(t->p);
            CountCr(t);
            ++t->p;
            if (ends) EndCommand(t);
            return;
        }
        case '\n':
            NewLine(t);
            ++t->p;
            EndCommand(t);
            return;
        case ';':
            ++t->p;
            EndCommand(t);
            return;
        case '\\':
            if (BackslashNewline(t->p)) {
                Backslash(t);
                return;
            }
            break;
        case '#':
            if (f.state == kCommandStart) {
                ++t->s->hashComments;
                f.state = kComment;
                ++t->p;
                return;
            }
            break;
        case '{':
            if (t->p[1] == '*' && t->p[2] == '}' && !StartsWordEnd(t, t->p + 3)) {
                // {*}: the word after it is expanded; its braces pair at once
                OpenBracket(t->s, kCurlyKind, t->trace, t->p);
                CloseBracket(t->s, kCurlyKind, t->trace, t->p + 2);
                t->p += 3;
                t->wordStart = t->p;
                f.state = kBetweenWords;
                return;
            }
            f.state = kInWord;
            switch (RoleOfBracedWord(f.words)) {
                case WordRole::kScript:
                    OpenBraced(t, FrameKind::kScript);
                    break;
                case WordRole::kExpr:
                    OpenBraced(t, FrameKind::kExpr);
                    break;
                case WordRole::kCases:
                    OpenBraced(t, FrameKind::kCases);
                    break;
                default:
                    OpenBraced(t, FrameKind::kData);
            }
            return;
        case '"':
            f.state = kInWord;
            t->literal = nullptr;
            OpenQuoted(t, true);
            return;
        case ']':
            if (f.end == ScriptEnd::kBracket) {
                CloseSubstitution(t);
                return;
            }
            break;
        case '}':
            // A '}' that starts a command outside every braced word would run a command named
            // "}": it is a brace without its '{', and counts as one.
            if (f.state == kCommandStart && BraceLevel(t) == 0) {
                CloseBracket(t->s, kCurlyKind, t->trace, t->p);
                ++t->strayBraces;
                ++t->p;
                f.state = kInWord;
                t->literal = nullptr;
                return;
            }
            break;
    }
    f.state = kInWord;
    t->literal = c == '\\' || c == '}' ? nullptr : t->p;
    if (c == '}') LooseBrace(t);
}

void ScriptInWord(TclScan* t) {
    Skip(t, kWordStops);
    const unsigned char c = *t->p;
    switch (c) {
        case ' ':
        case '\t': {
            // The common way from one word to the next, taken without a stop between words.
            EndWord(t);
            if (t->top.state == kArguments) return;
            const unsigned char* p = t->p + 1;
            while (*p == ' ' || *p == '\t') ++p;
            t->p = p;
            if (!kWordStops.stop[*p] && *p != '"') {
                t->top.state = kInWord;
                t->literal = p;
            }
            return;
        }
        case '\v':
        case '\f':
        case '\r':
        case '\n':
        case ';':
            EndWord(t);
            return;
        case ']':
            if (t->top.end == ScriptEnd::kBracket) {
                EndWord(t);
                CloseSubstitution(t);
            } else {
                ++t->p;
            }
            return;
        case '[':
            OpenSubstitution(t);
            return;
        case '$':
            Variable(t);
            return;
        case '\\':
            if (BackslashNewline(t->p)) EndWord(t);
            t->literal = nullptr;
            Backslash(t);
            return;
        case '{':
        case '}':
            LooseBrace(t);
            return;
        case '(':
        case ')':
            // Parentheses mean something to Tcl only in expressions: `expr ($a + 1) * 2`.
            if (RoleOfBracedWord(t->top.words) == WordRole::kExpr)
                CountCurved(t, c);
            else
                ++t->p;
            return;
        case '<':
        case '>':
            CountAngle(t, c);
            return;
    }
}

// Whether a '{' or '"' met in a command's arguments starts a word: a blank no backslash escapes
// stands before it, or a backslash-newline.
bool AtWordStart(const TclScan* t) {
    const unsigned char* p = t->p;
    if (p == t->wordStart || p == t->text) return true;
    if (p[-1] == '\n') return true;
    if (!IsBlank(p[-1])) return false;
    const unsigned char* q = p - 1;
    while (q > t->text && q[-1] == '\\') --q;
    return (p - 1 - q) % 2 == 0;
}

// Whether the word before the current one names an option whose value is a script.
bool AfterScriptOption(const TclScan* t) {
    const unsigned char* end = t->p;
    while (end > t->text && IsBlank(end[-1])) --end;
    const unsigned char* start = end;
    while (start > t->text && !IsBlank(start[-1]) && start[-1] != '\n' && start[-1] != ';') --start;
    return IsScriptOption(reinterpret_cast<const char*>(start),
                          static_cast<std::size_t>(end - start));
}

void ScriptArguments(TclScan* t) {
    Skip(t, kArgumentStops);
    const unsigned char c = *t->p;
    switch (c) {
        case '\n':
            NewLine(t);
            ++t->p;
            EndCommand(t);
            return;
        case ';':
            ++t->p;
            EndCommand(t);
            return;
        case '\r': {
            const bool ends = LoneCr(t->p);
            CountCr(t);
            ++t->p;
            if (ends) EndCommand(t);
            return;
        }
        case '[':
            return OpenSubstitution(t);
        case ']':
            if (t->top.end == ScriptEnd::kBracket) return CloseSubstitution(t);
            ++t->p;
            return;
        case '$':
            return Variable(t);
        case '\\':
            Backslash(t);
            return;
        case '<':
        case '>':
            return CountAngle(t, c);
        case '}':
            return LooseBrace(t);
        case '{':
            if (!AtWordStart(t)) return LooseBrace(t);
            if (t->p[1] == '*' && t->p[2] == '}' && !StartsWordEnd(t, t->p + 3)) {
                OpenBracket(t->s, kCurlyKind, t->trace, t->p);
                CloseBracket(t->s, kCurlyKind, t->trace, t->p + 2);
                t->p += 3;
                t->wordStart = t->p;
                return;
            }
            if (AfterScriptOption(t)) return OpenBraced(t, FrameKind::kScript);
            // For a second look only: the last word of an unknown command that opens at its
            // line end holds lines like a script (a class body of a package's own, a control
            // structure of its own), and is read as one. Its braces count alike either way.
            if (t->events && AtLineEnd(t->p + 1)) return OpenGuessedScript(t);
            return OpenBraced(t, FrameKind::kData);
        case '"':
            if (!AtWordStart(t)) {
                ++t->p;
                return;
            }
            return OpenQuoted(t, true);
    }
}

void ScriptComment(TclScan* t) {
    Skip(t, kCommentStops);
    const unsigned char c = *t->p;
    if (c == '\n' || LoneCr(t->p)) {
        if (c == '\n')
            NewLine(t);
        else
            CountCr(t);
        // A comment on the next line goes on here, without a stop at the command start.
        const unsigned char* p = t->p + 1;
        while (*p == ' ' || *p == '\t') ++p;
        t->p = p;
        if (*p == '#' && t->top.kind == FrameKind::kScript) {
            ++t->s->hashComments;
            ++t->p;
        } else {
            t->top.state = kCommandStart;
        }
    } else if (c == '{' || c == '}') {
        LooseBrace(t);
    } else {
        CommonByte(t, c);
    }
}

void Script(TclScan* t) {
    const std::uint32_t nesting = t->nestingChanges;
    do {
        switch (t->top.state) {
            case kInWord:
                ScriptInWord(t);
                break;
            case kComment:
                ScriptComment(t);
                break;
            case kArguments:
                ScriptArguments(t);
                break;
            default:
                ScriptBetweenWords(t);
        }
    } while (t->nestingChanges == nesting && *t->p != 0);
}

void QuotedStep(TclScan* t) {
    Skip(t, kQuotedStops);
    const unsigned char c = *t->p;
    const bool substitutes = t->top.substitutes;
    switch (c) {
        case '"': {
            if (substitutes) CountQuote(t, false);
            ++t->p;
            Frame word;
            CopyFrame(&word, t->top);
            Pop(t);
            AfterWord(t, kExtraAfterQuote, word);
            return;
        }
        case '[':
            if (substitutes) return OpenSubstitution(t);
            ++t->p;
            return;
        case '$':
            if (substitutes) return Variable(t);
            ++t->p;
            return;
        case '{':
        case '}':
            return LooseBrace(t);
        default:
            CommonByte(t, c);
    }
}

void VarIndexStep(TclScan* t) {
    Skip(t, kVarIndexStops);
    const unsigned char c = *t->p;
    switch (c) {
        case ')':
            ++t->p;
            Pop(t);
            return;
        case '[':
            return OpenSubstitution(t);
        case '$':
            return Variable(t);
        case '{':
        case '}':
            return LooseBrace(t);
        default:
            CommonByte(t, c);
    }
}

void DataStep(TclScan* t) {
    Skip(t, kDataStops);
    const unsigned char c = *t->p;
    switch (c) {
        case '{': {
            const bool inPlain = t->top.plain && BraceLevel(t) == t->top.base + 1;
            LooseBrace(t);
            if (inPlain && t->events && t->events->wordOpened)
                t->events->wordOpened(t->events, false, BodyKind::kOther, false, true);
            return;
        }
        case '}':
            return LooseBrace(t);
        case '<':
        case '>':
            return CountAngle(t, c);
        default:
            CommonByte(t, c);
    }
}

void ExprStep(TclScan* t) {
    Skip(t, kExprStops);
    const unsigned char c = *t->p;
    switch (c) {
        case '"':
            return OpenQuoted(t, true);
        case '{':
            return OpenBraced(t, FrameKind::kData);
        case '}':
            return LooseBrace(t);
        case '[':
            return OpenSubstitution(t);
        case '$':
            return Variable(t);
        case '(':
        case ')':
            return CountCurved(t, c);
        case '<':
        case '>':
            return CountAngle(t, c);
        default:
            CommonByte(t, c);
    }
}

// switch's list: patterns (text) and bodies (scripts) in turn. A '#' where a pattern would
// start is read as the comment its writer meant.
void CasesStep(TclScan* t) {
    Frame& f = t->top;
    const bool body = f.words.index % 2 == 1;
    if (f.state == kComment) return ScriptComment(t);
    if (f.state == kInWord) {
        Skip(t, kElementStops);
        const unsigned char c = *t->p;
        if (c == '{' || c == '}') return LooseBrace(t);
        if (c == '\\' && !BackslashNewline(t->p)) return (void)Backslash(t);
        PassWord(&f.words, nullptr, 0);
        f.state = kBetweenWords;
        return;
    }
    const unsigned char c = *t->p;
    if (IsBlank(c) || c == '\n' || c == '\\') {
        if (!CommonByte(t, c)) ++t->p;
        return;
    }
    switch (c) {
        case '{':
            f.state = kInWord;
            return OpenBraced(t, body ? FrameKind::kScript : FrameKind::kData);
        case '}':
            return LooseBrace(t);
        case '"':
            f.state = kInWord;
            return OpenQuoted(t, false);
        case '#':
            if (!body) {
                ++t->s->hashComments;
                f.state = kComment;
                ++t->p;
                return;
            }
    }
    f.state = kInWord;
}

// Each reading goes on until the nesting changes or the text ends.
template <void (*Step)(TclScan*)>
void Read(TclScan* t) {
    const std::uint32_t nesting = t->nestingChanges;
    do Step(t);
    while (t->nestingChanges == nesting && *t->p != 0);
}

}  // namespace

void ScanTclText(const char* text, const ScanOptions* options, ParityStats* stats,
                 TclSyntaxError* error, TclObserver* observer) {
    if (error) *error = {0, 0, nullptr};
    if (!stats) return;
    *stats = ParityStats{};
    stats->lineCount = 1;
    if (!text) return;

    Run runs[kMaxRuns];
    TclScan t = {};
    // `source` skips a UTF-8 byte order mark; columns count from after it.
    const unsigned char* whole = reinterpret_cast<const unsigned char*>(text);
    t.text = SkipByteOrderMark(whole);
    t.p = t.text;
    t.s = stats;
    t.trace = options ? *options : ScanOptions{};
    t.top = ScriptFrame(ScriptEnd::kText, 1, t.text);
    t.runs = runs;
    t.braceBase = -1;
    t.events = observer;

    while (*t.p != 0) {
        switch (t.top.kind) {
            case FrameKind::kScript:
                Script(&t);
                break;
            case FrameKind::kQuoted:
                Read<QuotedStep>(&t);
                break;
            case FrameKind::kVarIndex:
                Read<VarIndexStep>(&t);
                break;
            case FrameKind::kData:
                Read<DataStep>(&t);
                break;
            case FrameKind::kExpr:
                Read<ExprStep>(&t);
                break;
            case FrameKind::kCases:
                Read<CasesStep>(&t);
                break;
        }
    }
    // What is still open at the end of the text was never closed: the top frame, then each run
    // of frames, innermost first, but the text's own script at the bottom.
    bool innermost = true;
    if (t.runCount > 0) {
        if (t.top.guessed) --t.guessing;
        ReportUnclosed(&t, t.top, &innermost);
    }
    for (int r = t.runCount - 1; r >= 0; --r) {
        const Frame f = t.runs[r].frame;
        const std::uint32_t copies = t.runs[r].count - (r == 0 ? 1 : 0);
        for (std::uint32_t i = 0; i < copies; ++i) {
            // A run's frames are one frame told again. Past the second (which may be the one
            // around the innermost) a copy says nothing new, but the last may: it can close the
            // last guessed script. So the middle ones are only counted, at once: a deep
            // nesting of one shape costs no time here either.
            if (i == 2 && copies > 3) {
                const std::uint32_t middle = copies - 3;
                if (f.guessed) t.guessing -= static_cast<std::int32_t>(middle);
                i += middle - 1;
                continue;
            }
            if (f.guessed) --t.guessing;
            ReportUnclosed(&t, f, &innermost);
        }
    }
    t.runCount = 0;
    stats->textLength = static_cast<std::int32_t>(t.p - whole);
    if (error && t.errorAt) {
        const unsigned char* start = LineStart(t.text, t.errorAt);
        *error = {t.errorLine, static_cast<std::int32_t>(t.errorAt - start) + 1, t.errorMessage};
    }
}
