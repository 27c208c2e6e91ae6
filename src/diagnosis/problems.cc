#include "diagnosis/problems.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "diagnosis/likely_fault.h"
#include "diagnosis/unread_text.h"

namespace {

constexpr ProblemCode kNeverClosedCode[3] = {ProblemCode::kBracketNeverClosed,
                                             ProblemCode::kBraceNeverClosed,
                                             ProblemCode::kParenNeverClosed};
constexpr ProblemCode kWithoutOpenerCode[3] = {ProblemCode::kBracketWithoutOpener,
                                               ProblemCode::kBraceWithoutOpener,
                                               ProblemCode::kParenWithoutOpener};
constexpr const char* kNeverClosed[3] = {"'[' is never closed", "'{' is never closed",
                                         "'(' is never closed"};
constexpr const char* kNoOpener[3] = {"']' has no matching '['", "'}' has no matching '{'",
                                      "')' has no matching '('"};
constexpr const char* kRunStart[3] = {
    "the run of '[' still open at the end of the file begins here",
    "the run of '{' still open at the end of the file begins here",
    "the run of '(' still open at the end of the file begins here"};
constexpr const char* kFirstSurplus[3] = {"the first ']' left over when the file is read in order",
                                          "the first '}' left over when the file is read in order",
                                          "the first ')' left over when the file is read in order"};
constexpr const char* kTclStops = "Tcl's parser gives up here";

void AddNote(Problem* p, std::int32_t line, std::int32_t column, const char* message) {
    if (line == 0 || p->noteCount == kMaxNotes) return;
    if (line == p->line && column == p->column) return;
    for (int i = 0; i < p->noteCount; ++i)
        if (p->notes[i].line == line && p->notes[i].column == column) return;
    p->notes[p->noteCount++] = {line, column, message};
}

bool Before(const Problem& a, const Problem& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// Whether Tcl's first error and the problem of a kind are one fault: Tcl names the same kind
// of delimiter in the same direction.
bool SameFault(const char* message, ProblemCode code) {
    if (!message) return false;
    switch (code) {
        case ProblemCode::kBracketNeverClosed:
            return std::strcmp(message, "missing close-bracket") == 0;
        case ProblemCode::kBraceNeverClosed:
            return std::strcmp(message, "missing close-brace") == 0 ||
                   std::strcmp(message, "missing close-brace for variable name") == 0 ||
                   std::strcmp(message, "extra characters after close-brace") == 0;
        case ProblemCode::kBraceWithoutOpener:
            return std::strcmp(message, "extra characters after close-brace") == 0;
        case ProblemCode::kParenNeverClosed:
            return std::strcmp(message, "missing )") == 0;
        case ProblemCode::kQuoteNeverClosed:
            return std::strcmp(message, "missing \"") == 0 ||
                   std::strcmp(message, "extra characters after close-quote") == 0;
        default:
            return false;
    }
}

}  // namespace

const char* ProblemCodeName(ProblemCode code) {
    switch (code) {
        case ProblemCode::kBracketNeverClosed:
            return "bracket-never-closed";
        case ProblemCode::kBracketWithoutOpener:
            return "bracket-without-opener";
        case ProblemCode::kBraceNeverClosed:
            return "brace-never-closed";
        case ProblemCode::kBraceWithoutOpener:
            return "brace-without-opener";
        case ProblemCode::kParenNeverClosed:
            return "paren-never-closed";
        case ProblemCode::kParenWithoutOpener:
            return "paren-without-opener";
        case ProblemCode::kQuoteNeverClosed:
            return "quote-never-closed";
        case ProblemCode::kTclSyntax:
            return "tcl-syntax";
    }
    return "unknown";
}

void ListProblems(const char* text, std::size_t size, bool tclRules, const ParityStats& stats,
                  const TclSyntaxError* error, ProblemList* list) {
    if (!list) return;
    *list = ProblemList{};
    DescribeUnreadText(text, size, stats.textLength, list->unread, sizeof list->unread);

    LikelyFaults faults;
    FindLikelyFaults(text, tclRules, stats, &faults);
    Problem* problems = list->problems;
    int count = 0;
    const std::int32_t depths[3] = {stats.squareDepth, stats.curlyDepth, stats.curvedDepth};
    for (int i = 0; i < 3; ++i) {
        if (depths[i] == 0) continue;
        const BracketFault& f = faults.kinds[i];
        Problem& p = problems[count++];
        p = {};
        p.code = depths[i] > 0 ? kNeverClosedCode[i] : kWithoutOpenerCode[i];
        p.line = f.line ? f.line : 1;
        p.column = f.column ? f.column : 1;
        p.message = depths[i] > 0 ? kNeverClosed[i] : kNoOpener[i];
        AddNote(&p, f.runLine, f.runColumn, depths[i] > 0 ? kRunStart[i] : kFirstSurplus[i]);
    }
    if (stats.quoteCount % 2 != 0) {
        Problem& p = problems[count++];
        p = {};
        p.code = ProblemCode::kQuoteNeverClosed;
        p.line = faults.quoteLine ? faults.quoteLine : 1;
        p.column = faults.quoteColumn ? faults.quoteColumn : 1;
        p.message = "'\"' is never closed";
    }
    if (error && error->line != 0) {
        // Tcl's message names the fault better than a count: it goes to the error of the same
        // fault, with a note where Tcl gave up when that is elsewhere.
        Problem* same = nullptr;
        for (int i = 0; i < count && !same; ++i)
            if (SameFault(error->message, problems[i].code)) same = &problems[i];
        if (same) {
            same->message = error->message;
            AddNote(same, error->line, error->column, kTclStops);
        } else {
            Problem& p = problems[count++];
            p = {};
            p.code = ProblemCode::kTclSyntax;
            p.line = error->line;
            p.column = error->column;
            p.message = error->message;
        }
    }

    // In the order of their places, as a compiler reports: a short insertion sort.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && Before(problems[j], problems[j - 1]); --j) {
            const Problem swap = problems[j];
            problems[j] = problems[j - 1];
            problems[j - 1] = swap;
        }
    list->count = count;
}

void DiagnoseText(const char* text, std::size_t size, bool tclRules, ProblemList* list) {
    if (!list) return;
    const ScanOptions quiet = {};
    ParityStats stats;
    TclSyntaxError error = {};
    if (tclRules)
        ScanTclText(text, &quiet, &stats, &error);
    else
        ScanText(text, &quiet, &stats);
    ListProblems(text, size, tclRules, stats, tclRules ? &error : nullptr, list);
}

std::int32_t ErrorLineOf(const ProblemList& list, BracketKindId kind) {
    if (kind > kCurvedBrackets) return 0;
    for (int i = 0; i < list.count; ++i) {
        const ProblemCode code = list.problems[i].code;
        if (code == kNeverClosedCode[kind] || code == kWithoutOpenerCode[kind])
            return list.problems[i].line;
    }
    return 0;
}

int PrintProblems(const char* name, const ProblemList& list) {
    const char* shown = ShowableText(name, -1, false);
    if (list.unread[0]) {
        std::printf("%s: error: %s\n", shown, list.unread);
        return 1;
    }
    for (int i = 0; i < list.count; ++i) {
        const Problem& p = list.problems[i];
        std::printf("%s:%li:%li: error: %s\n", shown, static_cast<long>(p.line),
                    static_cast<long>(p.column), p.message);
        for (int n = 0; n < p.noteCount; ++n)
            std::printf("%s:%li:%li: note: %s\n", shown, static_cast<long>(p.notes[n].line),
                        static_cast<long>(p.notes[n].column), p.notes[n].message);
    }
    return list.count;
}
