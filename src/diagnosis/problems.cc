/*
 * Turns the stats of a scan, and Tcl's first syntax error, into a list of errors with notes,
 * printed the way a compiler prints them. ListProblems fills the list through a Problems cursor
 * over its fixed array, in a set order. First come the Tcl left-open faults, then one error per
 * unbalanced bracket kind, then the quote error. After that, Tcl's own error is merged into a
 * matching error or added on its own; default messages fill what is left, and the list is sorted
 * by place. DiagnoseText runs the scan and then ListProblems; PrintProblems writes the result.
 */
#include "diagnosis/problems.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "diagnosis/likely_fault.h"
#include "diagnosis/unread_text.h"

namespace {

// Indexed by BracketKindId: square, curly, then curved, as kNeverClosed[kSquareBrackets] and the
// depths array in ListProblems assume.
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

// Strict by line, then column, so equal places are never "before" each other; the sort then keeps
// them in the order they were added.
bool Before(const Problem& a, const Problem& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// Whether Tcl's first error and the problem of a kind are one fault: Tcl names the same kind
// of delimiter in the same direction.
bool SameFault(const char* message, ProblemCode code) {
    // Without a Tcl message, no problem can be matched by message alone.
    if (!message) return false;
    switch (code) {
        case ProblemCode::kBracketNeverClosed:
            return std::strcmp(message, "missing close-bracket") == 0;
        case ProblemCode::kBraceNeverClosed:
            // This message also counts as a brace left over (below): it can join either direction
            // of a brace error.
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

constexpr const char* kTclMissingBracket = "missing close-bracket";
constexpr const char* kTclMissingQuote = "missing \"";
constexpr const char* kBracketLeftWithIt = "the '[' around it is left open with it";
constexpr const char* kQuoteLeftWithIt = "the string around it is left open with it";
constexpr const char* kBracketLeftInIt = "a '[' in it is left open with it";
constexpr const char* kQuoteLeftInIt = "a string in it is left open with it";
constexpr const char* kStringRunsOn = "'\"' is not closed on its line";
constexpr const char* kStringEnds =
    "Tcl ends the string at the next '\"' and finds extra characters after it";
constexpr const char* kBeforeBranch = "missing '}' before this branch";
constexpr const char* kBranchBlock = "the block it should close opens here";
constexpr const char* kDefinitionInside = "a definition here lies inside it";
constexpr const char* kMissingBody = "missing '{' to open the body";
constexpr const char* kBodyCloser = "its '}' is left over here";

struct Problems {
    Problem* problems;
    int count;
};

// Whether the problem or one of its notes stands at the place.
bool Names(const Problem& p, std::int32_t line, std::int32_t column) {
    if (p.line == line && p.column == column) return true;
    for (int i = 0; i < p.noteCount; ++i)
        if (p.notes[i].line == line && p.notes[i].column == column) return true;
    return false;
}

// A new problem, its message null for the default one; null when the list is full.
Problem* Add(Problems* all, ProblemCode code, std::int32_t line, std::int32_t column,
             const char* message) {
    // When the list is full the problem is dropped; each caller checks for null before adding
    // notes.
    if (all->count == kMaxProblems) return nullptr;
    Problem& p = all->problems[all->count++];
    p = {};
    p.code = code;
    // Line or column 0 means no place is known, so the problem goes to the text's first byte to
    // keep a printable place.
    p.line = line ? line : 1;
    p.column = column ? column : 1;
    p.message = message;
    return &p;
}

// Codes without a delimiter message, kTclSyntax among them, get an empty string.
const char* DefaultMessage(const Problem& p) {
    switch (p.code) {
        case ProblemCode::kBracketNeverClosed:
            return kNeverClosed[kSquareBrackets];
        case ProblemCode::kBraceNeverClosed:
            return kNeverClosed[kCurlyBraces];
        case ProblemCode::kParenNeverClosed:
            return kNeverClosed[kCurvedBrackets];
        case ProblemCode::kBracketWithoutOpener:
            return kNoOpener[kSquareBrackets];
        case ProblemCode::kBraceWithoutOpener:
            return kNoOpener[kCurlyBraces];
        case ProblemCode::kParenWithoutOpener:
            return kNoOpener[kCurvedBrackets];
        case ProblemCode::kQuoteNeverClosed:
            return "'\"' is never closed";
        default:
            return "";
    }
}

// What Tcl said, as a note on an error that says it otherwise.
const char* TclSays(const char* message) {
    // Maps each message Tcl is known to give to a note that quotes it; any other message, or null,
    // gets the plain kTclStops.
    static constexpr const char* kSays[][2] = {
        {"missing close-brace", "Tcl's parser gives up here: missing close-brace"},
        {"missing close-bracket", "Tcl's parser gives up here: missing close-bracket"},
        {"missing \"", "Tcl's parser gives up here: missing \""},
        {"missing )", "Tcl's parser gives up here: missing )"},
        {"missing close-brace for variable name",
         "Tcl's parser gives up here: missing close-brace for variable name"},
        {"extra characters after close-brace",
         "Tcl's parser gives up here: extra characters after close-brace"},
        {"extra characters after close-quote",
         "Tcl's parser gives up here: extra characters after close-quote"},
    };
    for (const auto& says : kSays)
        if (message && std::strcmp(message, says[0]) == 0) return says[1];
    return kTclStops;
}

// The error of a bracket kind that does not balance, at its likely fault; its message is the
// default one unless the clue says more.
void AddBracketProblem(Problems* all, BracketKindId kind, std::int32_t depth,
                       const BracketFault& f) {
    // A positive depth means openers outnumber closers. For example, curly depth 1 gives
    // kBraceNeverClosed at f's place, and later "'{' is never closed".
    Problem* p = Add(all, depth > 0 ? kNeverClosedCode[kind] : kWithoutOpenerCode[kind], f.line,
                     f.column, nullptr);
    if (!p) return;
    // kNesting and kExpression keep the default message; kDefinition only adds its note.
    switch (f.clue) {
        case FaultClue::kBranchWord:
            p->message = kBeforeBranch;
            AddNote(p, f.related.line, f.related.column, kBranchBlock);
            break;
        case FaultClue::kDefinition:
            AddNote(p, f.related.line, f.related.column, kDefinitionInside);
            break;
        case FaultClue::kMissingBody:
            p->message = kMissingBody;
            AddNote(p, f.related.line, f.related.column, kBodyCloser);
            break;
        default:
            break;
    }
    // The run note comes after the clue's note, so the clue's note keeps a slot when notes run
    // short. AddNote drops it when the run starts at the fault itself, as with a '{' that opens
    // the text's first open block.
    AddNote(p, f.runLine, f.runColumn, depth > 0 ? kRunStart[kind] : kFirstSurplus[kind]);
}

}  // namespace

// Each listed code has its own name; a value outside the enum falls through to "unknown".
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
    // When unread text is described, PrintProblems reports that alone and none of the problems.
    DescribeUnreadText(text, size, stats.textLength, list->unread, sizeof list->unread);
    // A line of 0 means Tcl's scan reported no syntax error.
    const bool tclTrouble = tclRules && error && error->line != 0;

    LikelyFaults faults;
    FindLikelyFaults(text, tclRules, stats, &faults, tclTrouble);
    Problems all = {list->problems, 0};
    const std::int32_t depths[3] = {stats.squareDepth, stats.curlyDepth, stats.curvedDepth};

    // Under the Tcl rules a '[' or '"' is at fault where the rules ended it without its closer;
    // what ended with it is told in a note.
    // The innermost is at fault, unless the one around it began on an earlier line or the
    // innermost closes on its line as text reads: the outer one ran on over text meant
    // otherwise (a comment read as a command, say), and left it open.
    for (int i = 0; i < faults.leftOpenCount; ++i) {
        const LeftOpen& o = faults.leftOpen[i];
        const bool outerFirst = o.outer.line != 0 && (o.outer.line < o.at.line || o.closesOnLine);
        const BracketKindId kind = outerFirst ? o.outerKind : o.kind;
        const TextPlace at = outerFirst ? o.outer : o.at;
        const BracketKindId otherKind = outerFirst ? o.kind : o.outerKind;
        const TextPlace other = outerFirst ? o.at : o.outer;
        const bool quote = kind == kDoubleQuotes;
        Problem* p =
            Add(&all, quote ? ProblemCode::kQuoteNeverClosed : ProblemCode::kBracketNeverClosed,
                at.line, at.column, quote ? kTclMissingQuote : kTclMissingBracket);
        if (p && other.line != 0)
            AddNote(p, other.line, other.column,
                    otherKind == kDoubleQuotes
                        ? (outerFirst ? kQuoteLeftInIt : kQuoteLeftWithIt)
                        : (outerFirst ? kBracketLeftInIt : kBracketLeftWithIt));
    }

    for (int i = 0; i < 3; ++i) {
        if (depths[i] == 0) continue;
        // Under the Tcl rules every '[' left open ended with one of the above, or with a brace
        // that is its own fault.
        if (tclRules && i == kSquareBrackets && depths[i] > 0) continue;
        // Under the default rules, a quote whose string accounts for every kind that does not
        // balance takes the place of all bracket errors.
        if (faults.quoteExplainsBrackets) continue;
        AddBracketProblem(&all, static_cast<BracketKindId>(i), depths[i], faults.kinds[i]);
    }
    const bool oddQuotes = stats.quoteCount % 2 != 0;
    // Set only from the Tcl clues, when a quoted word ran past its line.
    if (faults.quoteClue == FaultClue::kStringRunsOn) {
        Problem* p = Add(&all, ProblemCode::kQuoteNeverClosed, faults.quoteLine, faults.quoteColumn,
                         kStringRunsOn);
        if (p) AddNote(p, faults.quoteEnd.line, faults.quoteEnd.column, kStringEnds);
    } else if (oddQuotes && !tclRules) {
        // Under the Tcl rules a quote left open ended with one of the left-open faults.
        Add(&all, ProblemCode::kQuoteNeverClosed, faults.quoteLine, faults.quoteColumn,
            "'\"' is never closed");
    }

    // A match is sought first by place, then by kind of message.
    if (tclTrouble) {
        // Tcl's message names the fault better than a count: it goes to the error of the same
        // fault, with a note where Tcl gave up when that is elsewhere.
        Problem* same = nullptr;
        for (int i = 0; i < all.count && !same; ++i)
            if (Names(all.problems[i], error->line, error->column)) same = &all.problems[i];
        for (int i = 0; i < all.count && !same; ++i)
            if (SameFault(error->message, all.problems[i].code)) same = &all.problems[i];
        // A null message means the error still has its default wording: Tcl's words replace it,
        // and the note where Tcl stopped is dropped if it is the same place.
        if (same && same->message == nullptr) {
            same->message = error->message;
            AddNote(same, error->line, error->column, kTclStops);
        } else if (same) {
            AddNote(same, error->line, error->column, TclSays(error->message));
        } else {
            // No error matches Tcl's, so it stands as a tcl-syntax error of its own, unless the
            // list is full.
            Add(&all, ProblemCode::kTclSyntax, error->line, error->column, error->message);
        }
    }
    // Defaults go in only after the merge above, so Tcl's wording is never overwritten.
    for (int i = 0; i < all.count; ++i)
        if (!all.problems[i].message) all.problems[i].message = DefaultMessage(all.problems[i]);

    // In the order of their places, as a compiler reports: a short insertion sort.
    Problem* problems = list->problems;
    const int count = all.count;
    // Insertion sort is stable, so errors at one place stay in the order they were added.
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
    // The error starts zeroed, so its line stays 0 unless the Tcl scan reports one; under the
    // default rules it is not passed on at all.
    if (tclRules)
        ScanTclText(text, &quiet, &stats, &error);
    else
        ScanText(text, &quiet, &stats);
    ListProblems(text, size, tclRules, stats, tclRules ? &error : nullptr, list);
}

std::int32_t ErrorLineOf(const ProblemList& list, BracketKindId kind) {
    // Double quotes, and any index past the bracket kinds, have no line here.
    if (kind > kCurvedBrackets) return 0;
    // The first match in list order; after ListProblems sorts the list, that is the earliest place
    // for the kind.
    for (int i = 0; i < list.count; ++i) {
        const ProblemCode code = list.problems[i].code;
        if (code == kNeverClosedCode[kind] || code == kWithoutOpenerCode[kind])
            return list.problems[i].line;
    }
    return 0;
}

// Returns 1 for unread text, and otherwise the number of errors printed; notes are not counted.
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
