#include "diagnosis/likely_fault.h"

#include "diagnosis/watch.h"
#include "parity/scan_paths.h"
#include "tcl/tcl_scan.h"

namespace {

constexpr int kTabWidth = 8;

bool LoneCr(const char* p) {
    return *p == '\r' && p[1] != '\n';
}

bool LineEnd(const Watch* w, const char* p) {
    return *p == '\n' || (w->loneCrEndsLine && LoneCr(p));
}

// Whether the line that ends just before lineStart ends with a backslash that joins the next
// line to it.
bool Continued(const Watch* w, const char* lineStart) {
    const char* p = lineStart - 1;  // its line end
    if (p < w->text) return false;
    if (*p == '\n' && p > w->text && p[-1] == '\r') --p;
    int backslashes = 0;
    while (p > w->text && p[-1] == '\\') {
        --p;
        ++backslashes;
    }
    return backslashes % 2 == 1;
}

const char* StartOfLine(const Watch* w, const char* at) {
    const char* p = at;
    while (p > w->text && !LineEnd(w, p - 1)) --p;
    return p;
}

// The line on which the logical line of the line at lineStart begins.
std::int32_t LogicalStart(const Watch* w, const char* lineStart, std::int32_t line) {
    std::int32_t logical = line;
    const char* p = lineStart;
    while (logical > 1 && Continued(w, p)) {
        const LineCursor& c = w->cursor;
        if (c.at && c.place.line == logical - 1) return c.place.logical;
        p = StartOfLine(w, p - 1);
        --logical;
    }
    return logical;
}

bool Trailing(const char* at) {
    const char* p = at + 1;
    while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
    return *p == '\n' || *p == 0 || (*p == '\\' && p[1] == '\n');
}

void Counted(BracketObserver* self, BracketKindId id, bool opens, const char* at,
             std::int32_t line) {
    Watch* w = static_cast<Watch*>(self);
    if (id == kDoubleQuotes) {
        if (!w->watchQuotes) return;
        if (w->pairQuotes) return PairQuote(w, at, line);
        w->quote = PlaceOf(w, at, line);
        if (opens) w->openingQuote = w->quote;
        w->haveOpeningQuote = w->haveOpeningQuote || opens;
        return;
    }
    w->depths[id] += opens ? 1 : -1;
    KindWatch& k = w->kinds[id];
    if (!k.watched) return;
    const Place here = PlaceOf(w, at, line);
    // Its own closer, leading its line, is exempt.
    if (!(here.leading && !opens)) NoteLine(w, &k, here);
    k.lastLine = line;
    if (opens) {
        if (k.openCount < kTrackedDepth) {
            Opener& o = k.open[k.openCount++];
            o = Opener{};
            o.at = at;
            o.place = here;
            o.trailing = Trailing(at);
        } else {
            ++k.deeper;
        }
        return;
    }
    if (k.deeper > 0) {
        --k.deeper;
        return;
    }
    if (k.openCount == 0) {
        if (!k.haveSurplus) {
            k.haveSurplus = true;
            k.firstSurplus = here;
            k.surplusFault = k.outside.haveCloser ? k.outside.closer : here;
        }
        return;
    }
    const Opener o = k.open[--k.openCount];
    Opener* parent = k.openCount == 0 ? nullptr : &k.open[k.openCount - 1];
    Suspect& around = parent ? parent->inside : k.outside;
    Suspect passed = {};
    if (here.logical == o.place.logical) {
        passed = o.inside;  // a pair on one logical line says nothing of the lines around it
    } else if (here.leading && here.indent == o.place.indent && o.trailing && !o.deeperInside) {
        // A block written flush with its opener, nothing inside it deeper: no indentation to
        // judge it by, so it passes on what its inner blocks suspect.
        if (parent) parent->lastBlock = o.place;
        passed = o.inside;
    } else {
        if (parent) parent->lastBlock = o.place;
        // A closer leading its line belongs at its opener's indentation: one further left
        // closes an outer block, so this opener lost its own; one further right closes an
        // outer block too early. A block that opens or closes inside a line, over several
        // lines, likely lost one of its own ends.
        // An expression or argument list that closes inside a line runs over lines by design.
        const bool lostCloser = here.leading ? here.indent < o.place.indent || !o.trailing
                                             : (!o.trailing && !o.plain) || LeftOpenAbove(o);
        const bool closesEarly = here.leading ? here.indent > o.place.indent : true;
        if (lostCloser) {
            passed.opener = o.inside.haveOpener ? o.inside.opener : o.place;
            passed.haveOpener = true;
        }
        if (closesEarly) {
            passed.closer = o.inside.haveCloser ? o.inside.closer : here;
            passed.haveCloser = true;
        }
    }
    // The latest chain wins: a fault spoils what follows it, not what came before.
    if (passed.haveOpener) {
        around.opener = passed.opener;
        around.haveOpener = true;
    }
    if (passed.haveCloser) {
        around.closer = passed.closer;
        around.haveCloser = true;
    }
}

struct Clue {
    bool seen;
    Place seenAt, fault;
    FaultClue clue;
    TextPlace related;
};

bool Earlier(const Place& a, const Place& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

TextPlace At(const Place& p) {
    return {p.line, p.column};
}

// The likely fault of a kind whose openers outnumber its closers: the innermost open block that
// took a suspect, or is one; else the start of the run still open.
// A '[' that closes on its own line, as plain text reads, is sound to the writer however the
// rules read it (a '#' inside it, say): never the fault.
bool Sound(const Place& p, bool squares) {
    return squares && p.at && ClosesOnLine(p.at);
}

BracketFault OpenerFault(const KindWatch& k, bool squares) {
    Place run = {};
    if (k.openCount > 0) run = k.open[0].place;
    Place fault = run;
    for (int i = 0; i < k.openCount && Sound(fault, squares); ++i)
        if (!Sound(k.open[i].place, squares)) fault = k.open[i].place;
    // Nesting deeper than is followed: nothing known of the innermost blocks.
    for (const Opener* o = k.open + k.openCount; k.deeper == 0 && o-- != k.open;) {
        if (o->inside.haveOpener && !Sound(o->inside.opener, squares)) {
            fault = o->inside.opener;
            break;
        }
        if ((LeftOpenAbove(*o) || !o->trailing) && !Sound(o->place, squares)) {
            fault = o->place;
            break;
        }
    }
    return {fault.line, fault.column, true, FaultClue::kNesting, run.line, run.column, {}};
}

BracketFault CloserFault(const KindWatch& k) {
    const Place run = k.firstSurplus;
    const Place fault = k.haveSurplus ? k.surplusFault : run;
    return {fault.line, fault.column, false, FaultClue::kNesting, run.line, run.column, {}};
}

}  // namespace

bool ClosesOnLine(const char* at) {
    int depth = 0;
    for (const char* p = at; *p && *p != '\n' && *p != '\r'; ++p) {
        if (*p == '\\' && p[1] != 0 && p[1] != '\n') {
            ++p;
        } else if (*p == '[') {
            ++depth;
        } else if (*p == ']' && --depth == 0) {
            return true;
        }
    }
    return false;
}

void NoteLine(Watch* w, KindWatch* k, const Place& here) {
    (void)w;
    if (here.line == k->lastLine || k->openCount == 0 || k->deeper > 0) return;
    Opener& top = k->open[k->openCount - 1];
    if (top.place.line < here.line) {
        if (here.indent <= top.place.indent)
            top.suspicious = true;
        else
            top.deeperInside = true;
    }
    k->lastLine = here.line;
}

// The scan reports in text order, so the read goes on from the last place on the same line.
Place PlaceOf(Watch* w, const char* at, std::int32_t line) {
    LineCursor& c = w->cursor;
    const char* p;
    Place place;
    if (c.at && c.place.line == line && c.at <= at) {
        p = c.at;
        place = c.place;
    } else {
        p = StartOfLine(w, at);
        place = {nullptr, line, 1, 0, LogicalStart(w, p, line), true};
    }
    for (; p < at; ++p) {
        if (LineEnd(w, p)) {  // only where the line counts differ from the line ends
            place = {nullptr, line, 1, 0, line, true};
            continue;
        }
        ++place.column;
        if (*p == ' ' || *p == '\r' || *p == '\f' || *p == '\v') {
            if (place.leading) ++place.indent;
        } else if (*p == '\t') {
            if (place.leading) place.indent = (place.indent / kTabWidth + 1) * kTabWidth;
        } else {
            place.leading = false;
        }
    }
    place.at = at;
    c = {at, place};
    return place;
}

void FindLikelyFaults(const char* text, bool tclRules, const ParityStats& stats,
                      LikelyFaults* faults, bool tclTrouble) {
    *faults = LikelyFaults{};
    const std::int32_t depths[3] = {stats.squareDepth, stats.curlyDepth, stats.curvedDepth};
    const bool oddQuotes = stats.quoteCount % 2 != 0;
    bool any = (tclRules && tclTrouble) || oddQuotes;
    for (int i = 0; i < 3; ++i) any = any || depths[i] != 0;
    // The watch is large (it clears 300 KiB): a text with nothing to look at again never
    // makes one.
    if (!any || !text) return;
    Watch watch;
    watch.counted = Counted;
    watch.faults = faults;
    watch.text = tclRules ? reinterpret_cast<const char*>(
                                SkipByteOrderMark(reinterpret_cast<const unsigned char*>(text)))
                          : text;
    watch.loneCrEndsLine = tclRules;
    for (int i = 0; i < 3; ++i) watch.kinds[i].watched = depths[i] != 0;
    watch.watchQuotes = oddQuotes;
    watch.pairQuotes = !tclRules;

    ScanOptions options = {};
    options.observer = &watch;
    ParityStats again;
    if (tclRules) {
        WatchTclClues(&watch);
        watch.tclClues = true;
        ScanTclText(text, &options, &again, nullptr, &watch);
    } else {
        ScanTextOn(ScanPath::kPlain, text, &options, &again);
    }

    if (watch.watchQuotes) {
        const Place quote = watch.haveOpeningQuote ? watch.openingQuote : watch.quote;
        faults->quoteLine = quote.line;
        faults->quoteColumn = quote.column;
        if (watch.pairQuotes) FinishQuotePairs(&watch, depths);
    }
    if (watch.tclClues) FinishTclClues(&watch);
    const TclClues& c = watch.clues;
    if (c.badWord) {
        faults->quoteLine = c.badWordOpener.line;
        faults->quoteColumn = c.badWordOpener.column;
        faults->quoteClue = FaultClue::kStringRunsOn;
        faults->quoteEnd = At(c.badWordEnd);
    }
    for (int i = 0; i < 3; ++i) {
        const KindWatch& k = watch.kinds[i];
        if (!k.watched) continue;
        BracketFault& f = faults->kinds[i];
        f = depths[i] > 0 ? OpenerFault(k, !tclRules && i == kSquareBrackets) : CloserFault(k);
        if (i != kCurlyBraces) continue;
        // Of the clues to a lost '}', the earliest: a fault spoils what follows it. A definition
        // inside a body may be meant, so it counts only when nothing else tells.
        const Clue clues[3] = {
            {c.blockInPlain, c.plainOpener, c.plainOpener, FaultClue::kExpression, {}},
            {c.branchWord, c.branch, c.branch, FaultClue::kBranchWord, At(c.branchBlock)},
            {c.definition, c.definitionPlace, c.definitionFault, FaultClue::kDefinition,
             At(c.definitionPlace)},
        };
        const Clue* first = nullptr;
        for (const Clue& clue : clues) {
            if (!clue.seen) continue;
            const bool weak = clue.clue == FaultClue::kDefinition;
            if (!first || (!weak && (first->clue == FaultClue::kDefinition ||
                                     Earlier(clue.seenAt, first->seenAt))))
                first = &clue;
        }
        if (depths[i] > 0 && first) {
            f.line = first->fault.line;
            f.column = first->fault.column;
            f.clue = first->clue;
            f.related = first->related;
        } else if (depths[i] < 0 && c.missingBody) {
            f.line = c.bodyPlace.line;
            f.column = c.bodyPlace.column;
            f.clue = FaultClue::kMissingBody;
            f.related = At(k.firstSurplus);
        }
    }
}
