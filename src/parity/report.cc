/*
 * Prints one scan's ParityStats as a framed, coloured report: a title naming the file and, when
 * ReportNotes give one, the rules, then blocks for square, curly and curved brackets, an optional
 * syntax error, the quote, angle and CR/LF parities, and the comment and line counts. The three
 * bracket blocks share PrintBracketBlock, which takes a BracketBlock pairing one kind's numbers
 * with its label formats. Each coloured stretch is bracketed by SetTextColour and ResetTextColour.
 */
#include "parity/report.h"

#include <cstdio>
#include <cstdlib>

#include "console/console.h"

namespace {

constexpr int kFrameColour = 14;
constexpr int kBalancedColour = 10;
constexpr int kMismatchColour = 12;

// Widens to long because every format here prints its number with %li, and an int32_t passed
// straight to %li does not match where long is wider.
void PrintLine(const char* format, std::int32_t value) {
    std::printf(format, static_cast<long>(value));
}

// Colours just this one line, then returns to the default colour so the next output is uncoloured.
void PrintInColour(int colour, const char* format, std::int32_t value) {
    SetTextColour(colour);
    PrintLine(format, value);
    ResetTextColour();
}

// One bracket kind's numbers and the formats to print them with. Call sites fill it by aggregate
// initialisation in declaration order, so reordering these fields silently swaps values and
// labels.
struct BracketBlock {
    std::int32_t open, close, depth, lastOpenLine, lastCloseLine, balancedLine;
    std::int32_t runStartLine, firstSurplusLine;
    const char* mismatch;
    const char* openCount;
    const char* closeCount;
    const char* balanced;
    const char* lastOpen;
    const char* lastClose;
    const char* lastBalanced;
    const char* mismatchStart;
    std::int32_t likelyFaultLine;
    const char* likelyFault;
};

void PrintBracketBlock(const BracketBlock& b) {
    // Any nonzero depth is a mismatch: only the header takes the mismatch colour and both counts
    // follow in the default colour. A balanced kind gets one line showing its opener count.
    if (b.depth != 0) {
        SetTextColour(kMismatchColour);
        std::printf("%s", b.mismatch);
        ResetTextColour();
        PrintLine(b.openCount, b.open);
        PrintLine(b.closeCount, b.close);
    } else {
        PrintInColour(kBalancedColour, b.balanced, b.open);
    }
    if (b.lastOpenLine != 0) PrintLine(b.lastOpen, b.lastOpenLine);
    if (b.lastCloseLine != 0) PrintLine(b.lastClose, b.lastCloseLine);
    if (b.balancedLine != 0) PrintLine(b.lastBalanced, b.balancedLine);
    // Where the imbalance began: the open run when openers are left over, else the first
    // closer without an opener.
    if (b.depth > 0) PrintLine(b.mismatchStart, b.runStartLine);
    if (b.depth < 0) PrintLine(b.mismatchStart, b.firstSurplusLine);
    // The likely fault is shown only for an unbalanced kind, so a line noted for a balanced one is
    // ignored.
    if (b.depth != 0 && b.likelyFaultLine != 0)
        PrintInColour(kMismatchColour, b.likelyFault, b.likelyFaultLine);
}

}  // namespace

void PrintReport(const ParityStats* stats, const char* fileName, const ReportNotes* notes) {
    // A null stats prints nothing, not even the frame.
    if (!stats) return;
    const ParityStats& s = *stats;
    // Null notes act as all-zero notes: no rules name, no error line and no likely-fault lines.
    const ReportNotes none = {};
    const ReportNotes& n = notes ? *notes : none;

    SetTextColour(kFrameColour);
    std::printf("\r\n --------------------------------------------\r\n");
    // A null fileName shows as empty quotes.
    const char* name = fileName ? ShowableText(fileName, -1, false) : "";
    if (n.rulesName)
        std::printf(" Parity statistics for '%s' (%s)\r\n", name, n.rulesName);
    else
        std::printf(" Parity statistics for '%s'\r\n", name);
    std::printf(" --------------------------------------------\r\n");
    ResetTextColour();

    // The initialisers must follow BracketBlock's field order; the likely-fault line is picked
    // from notes by the kind's index.
    PrintBracketBlock({s.squareOpen, s.squareClose, s.squareDepth, s.lastSquareOpenLine,
                       s.lastSquareCloseLine, s.squareBalancedLine, s.squareRunStartLine,
                       s.squareFirstSurplusLine, " Square bracket [] parity mismatch\r\n",
                       " Count of [:\t\t\t%li\r\n", " Count of ]:\t\t\t%li\r\n",
                       " Square bracket [] parity\t%li\r\n", " Last [ was on line\t\t%li\r\n",
                       " Last ] was on line\t\t%li\r\n", " Last [] parity ended at line\t%li\r\n",
                       " Mismatch [] started at line\t%li\r\n", n.likelyFaultLines[kSquareBrackets],
                       " Likely [] fault at line\t%li\r\n"});
    std::printf("\r\n");
    PrintBracketBlock({s.curlyOpen, s.curlyClose, s.curlyDepth, s.lastCurlyOpenLine,
                       s.lastCurlyCloseLine, s.curlyBalancedLine, s.curlyRunStartLine,
                       s.curlyFirstSurplusLine, " Curly brace {} parity mismatch\r\n",
                       " Count of {:\t\t\t%li\r\n", " Count of }:\t\t\t%li\r\n",
                       " Curly brace {} parity\t\t%li\r\n", " Last { was on line\t\t%li\r\n",
                       " Last } was on line\t\t%li\r\n", " Last {} parity ended at line\t%li\r\n",
                       " Mismatch {} started at line\t%li\r\n", n.likelyFaultLines[kCurlyBraces],
                       " Likely {} fault at line\t%li\r\n"});
    std::printf("\r\n");
    PrintBracketBlock({s.curvedOpen, s.curvedClose, s.curvedDepth, s.lastCurvedOpenLine,
                       s.lastCurvedCloseLine, s.curvedBalancedLine, s.curvedRunStartLine,
                       s.curvedFirstSurplusLine, " Curved bracket () parity mismatch\r\n",
                       " Count of (:\t\t\t%li\r\n", " Count of ):\t\t\t%li\r\n",
                       " Curved bracket () parity\t%li\r\n", " Last ( was on line\t\t%li\r\n",
                       " Last ) was on line\t\t%li\r\n", " Last () parity ended at line\t%li\r\n",
                       " Mismatch () started at line\t%li\r\n", n.likelyFaultLines[kCurvedBrackets],
                       " Likely () fault at line\t%li\r\n"});
    // The syntax error comes right after the () block, before the blank line that closes the
    // bracket section; a null message prints as empty.
    if (n.errorLine != 0) {
        SetTextColour(kMismatchColour);
        std::printf(" Tcl error at line\t\t%li: %s\r\n", static_cast<long>(n.errorLine),
                    n.errorMessage ? n.errorMessage : "");
        ResetTextColour();
    }
    std::printf("\r\n");

    // Only a positive odd count is a mismatch: 3 quotes flag it, 0 or 2 do not.
    if (s.quoteCount > 0 && s.quoteCount % 2 != 0) {
        SetTextColour(kMismatchColour);
        std::printf(" \"\" parity mismatch\r\n");
        ResetTextColour();
    }
    PrintLine(" Dquote \"\":\t\t\t%li\r\n\r\n", s.quoteCount);

    // Unlike the bracket blocks, the whole unbalanced <> block, counts included, stays in the
    // mismatch colour; when balanced, only the opener count is shown.
    if (s.angleBalance != 0) {
        SetTextColour(kMismatchColour);
        std::printf(" <> parity mismatch\r\n");
        PrintLine(" Angled <>:\t\t\t%li\r\n", s.angleBalance);
        PrintLine(" Count of <:\t\t\t%li\r\n", s.angleOpen);
        PrintLine(" Count of >:\t\t\t%li\r\n", s.angleClose);
        ResetTextColour();
    } else {
        PrintInColour(kBalancedColour, " <> parity\t\t\t%li\r\n", s.angleOpen);
    }

    if (s.crCount == s.lfCount) {
        PrintInColour(kBalancedColour, " CR+LF Parity\t\t\t%li\r\n", s.crCount);
    } else {
        // The mismatch is the absolute gap between the counts, e.g. 0 CRs and 4 LFs print
        // 'mismatch (4)'.
        long distance = std::labs(static_cast<long>(s.crCount) - static_cast<long>(s.lfCount));
        SetTextColour(kMismatchColour);
        std::printf(" CR+LF Parity mismatch (%li)\r\n", distance);
        ResetTextColour();
        PrintLine(" Count of CR (0x0d):\t\t%li\r\n", s.crCount);
        PrintLine(" Count of LF (0x0a):\t\t%li\r\n", s.lfCount);
    }
    std::printf("\r\n");

    PrintLine(" Long C/C++ comment blocks\t%li\r\n", s.blockComments);
    PrintLine(" One line Tcl # comments\t%li\r\n", s.hashComments);
    PrintLine("\r\n %li line(s)\r\n", s.lineCount);
    ResetTextColour();
    // The closing rule in the frame colour; the final reset leaves the console at its default
    // colour.
    SetTextColour(kFrameColour);
    std::printf(" --------------------------------------------\r\n");
    ResetTextColour();
}
