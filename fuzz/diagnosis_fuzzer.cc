// Random texts through the list of problems under both rules: no crash, no read past the text,
// and a list that keeps its promises: places inside the text and in its order, a message for
// every error, and at least one error for a text whose counts do not balance.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "diagnosis/problems.h"

namespace {

bool Before(const Problem& a, const Problem& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

void Check(const std::string& text, bool tclRules) {
    const ScanOptions quiet = {};
    ParityStats s;
    if (tclRules)
        ScanTclText(text.c_str(), &quiet, &s, nullptr);
    else
        ScanText(text.c_str(), &quiet, &s);
    ProblemList list;
    DiagnoseText(text.c_str(), text.size(), tclRules, &list);
    if (list.count < 0 || list.count > kMaxProblems) std::abort();
    for (int i = 0; i < list.count; ++i) {
        const Problem& p = list.problems[i];
        if (!p.message || !p.message[0] || !ProblemCodeName(p.code)) std::abort();
        if (p.line < 1 || p.line > s.lineCount || p.column < 1) std::abort();
        if (i > 0 && Before(p, list.problems[i - 1])) std::abort();
        if (p.noteCount < 0 || p.noteCount > kMaxNotes) std::abort();
        for (int n = 0; n < p.noteCount; ++n) {
            const ProblemNote& note = p.notes[n];
            if (!note.message || note.line < 1 || note.line > s.lineCount || note.column < 1)
                std::abort();
        }
    }
    const bool unbalanced =
        s.squareDepth != 0 || s.curlyDepth != 0 || s.curvedDepth != 0 || s.quoteCount % 2 != 0;
    if (unbalanced && list.count == 0 && !list.unread[0]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Check(text, true);
    Check(text, false);
    return 0;
}
