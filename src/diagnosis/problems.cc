#include "diagnosis/problems.h"

#include <cstdio>

#include "console/console.h"

namespace {

struct Problem {
    std::int32_t line, column;
    const char* message;
    std::int32_t noteLine, noteColumn;
    const char* note;
};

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

}  // namespace

int PrintProblems(const char* name, const ParityStats& stats, const LikelyFaults& faults,
                  const TclSyntaxError* error) {
    Problem problems[5];
    int count = 0;
    const std::int32_t depths[3] = {stats.squareDepth, stats.curlyDepth, stats.curvedDepth};
    for (int i = 0; i < 3; ++i) {
        if (depths[i] == 0) continue;
        const BracketFault& f = faults.kinds[i];
        Problem& p = problems[count++];
        p = {f.line, f.column, depths[i] > 0 ? kNeverClosed[i] : kNoOpener[i], 0, 0, nullptr};
        if (f.runLine != 0 && (f.runLine != f.line || f.runColumn != f.column))
            p = {p.line,    p.column,    p.message,
                 f.runLine, f.runColumn, depths[i] > 0 ? kRunStart[i] : kFirstSurplus[i]};
    }
    if (stats.quoteCount % 2 != 0)
        problems[count++] = {faults.quoteLine, faults.quoteColumn, "'\"' is never closed", 0, 0,
                             nullptr};
    if (error && error->line != 0)
        problems[count++] = {error->line, error->column, error->message, 0, 0, nullptr};

    // In the order of their lines, as a compiler reports: a short insertion sort.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && (problems[j].line < problems[j - 1].line ||
                                  (problems[j].line == problems[j - 1].line &&
                                   problems[j].column < problems[j - 1].column));
             --j) {
            const Problem swap = problems[j];
            problems[j] = problems[j - 1];
            problems[j - 1] = swap;
        }

    const char* shown = ShowableText(name, -1, false);
    for (int i = 0; i < count; ++i) {
        const Problem& p = problems[i];
        // A position is always given: line 1, column 1 when none is known.
        std::printf("%s:%li:%li: error: %s\n", shown, static_cast<long>(p.line ? p.line : 1),
                    static_cast<long>(p.column ? p.column : 1), p.message);
        if (p.note)
            std::printf("%s:%li:%li: note: %s\n", shown, static_cast<long>(p.noteLine),
                        static_cast<long>(p.noteColumn), p.note);
    }
    return count;
}
