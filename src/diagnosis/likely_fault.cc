#include "diagnosis/likely_fault.h"

#include "parity/scan_paths.h"
#include "tcl/tcl_scan.h"

namespace {

constexpr int kTabWidth = 8;

// Open openers followed per kind. Deeper ones are only counted: nesting that deep says nothing
// a person can act on, and the watch needs no memory that the text decides.
constexpr int kTrackedDepth = 1024;

struct Place {
    std::int32_t line, column, indent;
    bool leading;  // the first thing on its line
};

// What a block passes to the one around it when it closes: the likely fault of a chain of
// blocks that all closed wrongly, up to this one.
struct Suspect {
    Place opener;  // an opener left open: its closer closed an outer block instead
    Place closer;  // a closer that closed an outer block too early
    bool haveOpener, haveCloser;
};

struct Opener {
    Place place;
    bool trailing;    // nothing but blanks after it on its line, as a block's opener stands
    bool suspicious;  // its block holds a line no deeper than its own
    Suspect inside;   // from the blocks in it
};

// One kind's brackets as the scan counts them.
struct KindWatch {
    bool watched;
    Opener open[kTrackedDepth];  // the outermost open openers, the outermost first
    std::int32_t openCount;
    std::int64_t deeper;  // open openers above the tracked ones
    std::int32_t lastLine;
    Suspect outside;  // from the blocks at the top level
    Place firstSurplus, surplusFault;
    bool haveSurplus;
};

// How far the current line has been read, so that many brackets on one long line cost no more
// than one read of it.
struct LineCursor {
    const char* at;  // null before the first place
    Place place;     // of the byte at `at`
};

struct Watch : BracketObserver {
    const char* text = nullptr;
    KindWatch kinds[3] = {};
    bool watchQuotes = false;
    Place quote = {}, openingQuote = {};
    bool haveOpeningQuote = false;
    LineCursor cursor = {};
};

// The place of the byte at `at` on the given line; the scan reports in text order, so the read
// goes on from the last place on the same line.
Place PlaceOf(Watch* w, const char* at, std::int32_t line) {
    LineCursor& c = w->cursor;
    const char* p;
    Place place;
    if (c.at && c.place.line == line && c.at <= at) {
        p = c.at;
        place = c.place;
    } else {
        p = at;
        while (p > w->text && p[-1] != '\n') --p;
        place = {line, 1, 0, true};
    }
    for (; p < at; ++p) {
        if (*p == '\n') {  // only where the line counts differ from the line ends
            place = {line, 1, 0, true};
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
    c = {at, place};
    return place;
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
        w->quote = PlaceOf(w, at, line);
        if (opens) w->openingQuote = w->quote;
        w->haveOpeningQuote = w->haveOpeningQuote || opens;
        return;
    }
    KindWatch& k = w->kinds[id];
    if (!k.watched) return;
    const Place here = PlaceOf(w, at, line);
    // A line inside a block, not deeper than the line that opened it: that block may have been
    // left open above it. Its own closer, leading its line, is exempt.
    if (line != k.lastLine && !(here.leading && !opens) && k.openCount > 0 && k.deeper == 0) {
        Opener& top = k.open[k.openCount - 1];
        if (top.place.line < line && here.indent <= top.place.indent) top.suspicious = true;
    }
    k.lastLine = line;
    if (opens) {
        if (k.openCount < kTrackedDepth)
            k.open[k.openCount++] = {here, Trailing(at), false, {}};
        else
            ++k.deeper;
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
    Suspect& around = k.openCount == 0 ? k.outside : k.open[k.openCount - 1].inside;
    Suspect passed = {};
    if (here.line == o.place.line) {
        passed = o.inside;  // a pair on one line says nothing of the lines around it
    } else {
        // A closer leading its line belongs at its opener's indentation: one further left
        // closes an outer block, so this opener lost its own; one further right closes an
        // outer block too early. A block that opens or closes inside a line, over several
        // lines, likely lost one of its own ends.
        const bool lostCloser =
            here.leading ? here.indent < o.place.indent : !o.trailing || o.suspicious;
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

}  // namespace

void FindLikelyFaults(const char* text, bool tclRules, const ParityStats& stats,
                      LikelyFaults* faults) {
    *faults = LikelyFaults{};
    const std::int32_t depths[3] = {stats.squareDepth, stats.curlyDepth, stats.curvedDepth};
    Watch watch;
    watch.counted = Counted;
    watch.text = text;
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        watch.kinds[i].watched = depths[i] != 0;
        any = any || depths[i] != 0;
    }
    watch.watchQuotes = stats.quoteCount % 2 != 0;
    any = any || watch.watchQuotes;
    if (!any || !text) return;

    ScanOptions options = {};
    options.observer = &watch;
    ParityStats again;
    if (tclRules)
        ScanTclText(text, &options, &again, nullptr);
    else
        ScanTextOn(ScanPath::kPlain, text, &options, &again);

    if (watch.watchQuotes) {
        const Place quote = watch.haveOpeningQuote ? watch.openingQuote : watch.quote;
        faults->quoteLine = quote.line;
        faults->quoteColumn = quote.column;
    }
    for (int i = 0; i < 3; ++i) {
        const KindWatch& k = watch.kinds[i];
        BracketFault& f = faults->kinds[i];
        if (!k.watched) continue;
        Place run = {};
        if (depths[i] > 0) {
            // The run still open at the end began at the bottom of the stack of open openers;
            // the innermost open block that took a suspect, or is one, likely lost its closer.
            if (k.openCount > 0) run = k.open[0].place;
            Place fault = run;
            // Nesting deeper than is followed: nothing known of the innermost blocks.
            for (const Opener* o = k.open + k.openCount; k.deeper == 0 && o-- != k.open;) {
                if (o->inside.haveOpener) {
                    fault = o->inside.opener;
                    break;
                }
                if (o->suspicious || !o->trailing) {
                    fault = o->place;
                    break;
                }
            }
            f = {fault.line, fault.column, true, run.line, run.column};
        } else {
            run = k.firstSurplus;
            const Place fault = k.haveSurplus ? k.surplusFault : run;
            f = {fault.line, fault.column, false, run.line, run.column};
        }
    }
}
