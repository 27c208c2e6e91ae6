#include "tcl/tcl_scan.h"

#include "parity/bracket_tally.h"
#include "tcl/tcl_reading.h"

namespace tcl_reading {
namespace {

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
}  // namespace tcl_reading

using namespace tcl_reading;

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
