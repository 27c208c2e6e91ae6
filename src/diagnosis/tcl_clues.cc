#include "diagnosis/watch.h"

namespace {

Watch* Of(TclObserver* self) {
    return static_cast<Watch*>(self);
}

// A '[' or '"' that ended without its closer. Of one ending, the innermost is the fault; the
// others lost their closers to it. An ending whose innermost opener is a brace is the brace
// count's to tell.
void LeftOpenSeen(TclObserver* self, BracketKindId kind, const char* at, std::int32_t line,
                  bool innermost) {
    Watch* w = Of(self);
    TclClues& c = w->clues;
    LikelyFaults* f = w->faults;
    if (innermost) {
        c.current = nullptr;
        if (kind == kCurlyBraces || f->leftOpenCount == kMaxLeftOpen) return;
        const Place p = PlaceOf(w, at, line);
        LeftOpen& spot = f->leftOpen[f->leftOpenCount++];
        spot = {kind,
                {p.line, p.column},
                kSquareBrackets,
                {0, 0},
                kind == kSquareBrackets && ClosesOnLine(at)};
        c.current = &spot;
        return;
    }
    if (!c.current || c.current->outer.line != 0 || kind == kCurlyBraces) return;
    const Place p = PlaceOf(w, at, line);
    c.current->outer = {p.line, p.column};
    c.current->outerKind = kind;
}

// A block that opens at its line end right inside an expression or an argument list shows that
// word lost its '}' before it (`if {$x {`).
void WordOpened(TclObserver* self, bool script, BodyKind body, bool plain, bool inPlain) {
    Watch* w = Of(self);
    KindWatch& k = w->kinds[kCurlyBraces];
    if (!k.watched || k.deeper > 0 || k.openCount == 0) return;
    Opener& o = k.open[k.openCount - 1];
    o.script = script;
    o.body = body;
    o.plain = plain;
    TclClues& c = w->clues;
    if (inPlain && o.trailing && !c.blockInPlain && k.openCount >= 2) {
        c.blockInPlain = true;
        c.plainOpener = k.open[k.openCount - 2].place;
    }
}

// A definition inside a procedure's body: that body never closed, or a block in it did not: the
// block the nesting suspects; else, where the lines inside the body are indented deeper than it
// and the definition is not, the body itself; else the latest block over several lines that
// closed in it (its '}' closed the body instead), else the body.
void DefinitionSeen(Watch* w, const Place& here) {
    KindWatch& k = w->kinds[kCurlyBraces];
    TclClues& c = w->clues;
    if (c.definitionCount == kMaxDefinitions || k.deeper > 0) return;
    int body = k.openCount - 1;
    while (body >= 0 && !(k.open[body].script && k.open[body].body != BodyKind::kOther)) --body;
    if (body < 0 || k.open[body].body != BodyKind::kProcedure) return;
    const Opener& b = k.open[body];
    // Indented deeper than the body it is in: a definition meant to be there.
    if (b.deeperInside && here.indent > b.place.indent) return;
    for (int i = 0; i < c.definitionCount; ++i)
        if (c.definitions[i].body == b.at) return;
    Place fault = b.place;
    // An opener inside a line whose block is open above the body: most likely the one.
    bool found = false;
    for (int i = k.openCount - 1; i > body && !found; --i) {
        if (!k.open[i].trailing || LeftOpenAbove(k.open[i])) {
            fault = k.open[i].place;
            found = true;
        }
    }
    const bool indented = b.deeperInside && here.indent <= b.place.indent;
    if (!found && b.inside.haveOpener)
        fault = b.inside.opener;
    else if (!found && !indented && b.lastBlock.line != 0)
        fault = b.lastBlock;
    c.definitions[c.definitionCount++] = {b.at, here, fault};
}

void CommandSeen(TclObserver* self, CommandClass command, const char* at, std::int32_t line) {
    Watch* w = Of(self);
    KindWatch& k = w->kinds[kCurlyBraces];
    if (!k.watched) return;
    const Place here = PlaceOf(w, at, line);
    NoteLine(w, &k, here);
    if (command == CommandClass::kContinuation && !w->clues.branchWord && k.openCount > 0 &&
        k.deeper == 0) {
        w->clues.branchWord = true;
        w->clues.branch = here;
        w->clues.branchBlock = k.open[k.openCount - 1].place;
    } else if (command == CommandClass::kDefinition) {
        DefinitionSeen(w, here);
    }
}

// The latest command without its body before the first '}' left over: the body's '{' went
// missing there, and its '}' is left over.
void BodyMissing(TclObserver* self, const char* at, std::int32_t line) {
    Watch* w = Of(self);
    const KindWatch& k = w->kinds[kCurlyBraces];
    if (!k.watched || k.haveSurplus) return;
    w->clues.missingBody = true;
    w->clues.bodyPlace = PlaceOf(w, at, line);
}

// A quoted word that ran on past its line and ended wrong most likely lost its closing quote on
// the line where it began; the quote Tcl took for its end opened the next string.
void WordEndedBadly(TclObserver* self, BracketKindId kind, const char* opener,
                    std::int32_t openerLine, const char* at, std::int32_t line) {
    Watch* w = Of(self);
    TclClues& c = w->clues;
    if (kind != kDoubleQuotes || openerLine >= line || c.badWord) return;
    c.badWord = true;
    c.badWordOpener = PlaceOf(w, opener, openerLine);
    c.badWordEnd = PlaceOf(w, at, line);
}

}  // namespace

void FinishTclClues(Watch* w) {
    const KindWatch& k = w->kinds[kCurlyBraces];
    TclClues& c = w->clues;
    (void)k;
    if (c.definitionCount == 0) return;
    c.definition = true;
    c.definitionPlace = c.definitions[0].place;
    c.definitionFault = c.definitions[0].fault;
}

void WatchTclClues(Watch* w) {
    w->leftOpen = LeftOpenSeen;
    w->wordOpened = WordOpened;
    w->commandStarted = CommandSeen;
    w->bodyMissing = BodyMissing;
    w->wordEndedBadly = WordEndedBadly;
}
