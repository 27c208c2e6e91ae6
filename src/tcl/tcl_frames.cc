#include "parity/bracket_tally.h"
#include "tcl/tcl_reading.h"

namespace tcl_reading {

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

void CountCr(TclScan* t) {
    ++t->s->crCount;
    if (LoneCr(t->p)) ++t->s->lineCount;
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

// A frame is written a field at a time while it is read (its state, its words); a copy of it
// whole would wait for those stores to land before it could read them (a stall of 20 ns and
// more, at every nesting).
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
void AfterWord(TclScan* t, const char* message, const Frame& word, const unsigned char* literal,
               std::size_t length) {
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

}  // namespace tcl_reading
