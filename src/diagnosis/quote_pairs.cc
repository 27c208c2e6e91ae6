#include "diagnosis/watch.h"

#include "parity/scan_paths.h"

// An odd number of quotes leaves one alone. Left alone at the quote that lost its partner, the
// others pair as they were written; anywhere else, the strings between turn inside out and
// mostly run over line ends, where strings rarely do. So the quote left alone is the one that
// leaves the fewest strings over a line end; of equals, the latest.
//
// With the quotes numbered from 0, the one left alone has an even number u. The strings before
// it pair from the first, (0 1) (2 3) ... (u-2 u-1); those after it pair shifted, (u+1 u+2) ...
// Its cost is P(u) + S - S(u): P(u) the paired strings over a line end before u, S(u) the
// shifted ones up to u, S all shifted ones. S is the same for every u, so one pass keeps the
// least P(u) - S(u). A quote that plainly closes its own word is never the one.
namespace {

bool Escaped(const Watch* w, const char* p) {
    int backslashes = 0;
    while (p > w->text && p[-1] == '\\') {
        --p;
        ++backslashes;
    }
    return backslashes % 2 == 1;
}

// A quote that starts a word and whose word ends with a quote on the same line, as plain text
// reads (a backslash escapes one byte), is sound to the writer however the rules read it.
bool ClosesItsWord(const Watch* w, const char* at) {
    if (at > w->text) {
        const char before = at[-1];
        if (before != ' ' && before != '\t' && before != '{' && before != '[' && before != ';' &&
            before != '\n')
            return false;
    }
    for (const char* p = at + 1; *p && *p != '\n' && *p != '\r'; ++p) {
        if (*p != '"' || Escaped(w, p)) continue;
        const char after = p[1];
        return after == 0 || after == ' ' || after == '\t' || after == '\n' || after == '\r' ||
               after == ';' || after == ']' || after == '}' || after == ')';
    }
    return false;
}

}  // namespace

void PairQuote(Watch* w, const char* at, std::int32_t line) {
    QuotePairs& q = w->pairs;
    const std::int64_t i = q.count++;
    if (i > 0) {
        const bool spans = q.lastLine != line;
        if (i % 2 == 1)
            q.spanningPaired += spans;
        else
            q.spanningShifted += spans;
    }
    q.last = at;
    q.lastLine = line;
    if (i % 2 != 0) return;
    const std::int64_t cost = q.spanningPaired - q.spanningShifted;
    if ((!q.haveBest || cost <= q.best) && !ClosesItsWord(w, at)) {
        q.best = cost;
        q.haveBest = true;
        q.lone = PlaceOf(w, at, line);
        q.loneAt = at;
        for (int k = 0; k < 3; ++k) q.depthsAtLone[k] = w->depths[k];
    }
}

// The brackets that do not balance may be the string's doing: the text after the lone quote,
// read as code, can bring every kind back to balance.
void FinishQuotePairs(Watch* w, const std::int32_t depths[3]) {
    const QuotePairs& q = w->pairs;
    if (q.count % 2 == 0 || !q.haveBest) return;
    w->faults->quoteLine = q.lone.line;
    w->faults->quoteColumn = q.lone.column;
    if (depths[0] == 0 && depths[1] == 0 && depths[2] == 0) return;
    ScanOptions quiet = {};
    ParityStats after;
    ScanTextOn(ScanPath::kPlain, q.loneAt + 1, &quiet, &after);
    const std::int32_t rest[3] = {after.squareDepth, after.curlyDepth, after.curvedDepth};
    bool balances = true;
    for (int k = 0; k < 3; ++k) balances = balances && q.depthsAtLone[k] + rest[k] == 0;
    w->faults->quoteExplainsBrackets = balances;
}
