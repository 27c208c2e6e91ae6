#include "parity/bracket_tally.h"
#include "tcl/tcl_reading.h"

namespace tcl_reading {

namespace {

// A CR in a script: a blank before an LF, else a line end that ends the command.
void ScriptCr(TclScan* t) {
    const bool ends = LoneCr(t->p);
    CountCr(t);
    ++t->p;
    if (ends) EndCommand(t);
}

// {*} before a word: the word after it is expanded; its braces pair at once. False, reading
// nothing, for any other '{'.
bool ExpandPrefix(TclScan* t) {
    if (t->p[1] != '*' || t->p[2] != '}' || StartsWordEnd(t, t->p + 3)) return false;
    OpenBracket(t->s, kCurlyKind, t->trace, t->p);
    CloseBracket(t->s, kCurlyKind, t->trace, t->p + 2);
    t->p += 3;
    t->wordStart = t->p;
    return true;
}

}  // namespace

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
        case '\r':
            return ScriptCr(t);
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
            if (ExpandPrefix(t)) {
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
        case '\r':
            return ScriptCr(t);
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
            if (ExpandPrefix(t)) return;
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

}  // namespace tcl_reading
