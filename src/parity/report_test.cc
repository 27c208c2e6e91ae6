/*
 * Checks PrintReport's exact text and colours by running it against the fake console and comparing
 * the captured output as runs of text, each tagged with the colour it was printed in. Neighbouring
 * prints in one colour fall into one run, so the expected vectors show only the real colour
 * changes. One test has most checks failing, one has all balanced, and one passes ReportNotes with
 * rules and a syntax error.
 */
#include "parity/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capture.h"
#include "support/fake_platform.h"

namespace {

// Resets the fake platform first so the recorded colour changes and the captured text belong to
// this report alone.
std::vector<ColourRun> Report(const ParityStats& stats, const char* name,
                              const ReportNotes* notes = nullptr) {
    fake::Reset();
    StdoutCapture capture;
    PrintReport(&stats, name, notes);
    return ColourRuns(capture.Text());
}

const char* const kRule = " --------------------------------------------\r\n";

TEST(PrintReportTest, MismatchesInRedCountsInDefault) {
    ParityStats s{};
    s.squareOpen = 1, s.squareDepth = 1, s.lastSquareOpenLine = 4, s.squareRunStartLine = 4;
    s.curlyClose = 1, s.curlyDepth = -1, s.lastCurlyCloseLine = 2, s.curlyFirstSurplusLine = 2;
    s.quoteCount = 3;
    s.angleClose = 1, s.angleBalance = -1;
    s.lfCount = 4, s.hashComments = 2, s.blockComments = 1, s.lineCount = 5;
    // The <> block and the CR+LF header share one run because no reset comes between them.
    std::vector<ColourRun> expected = {
        {14, std::string("\r\n") + kRule + " Parity statistics for 'dir/a.tcl'\r\n" + kRule},
        {12, " Square bracket [] parity mismatch\r\n"},
        {7,
         " Count of [:\t\t\t1\r\n Count of ]:\t\t\t0\r\n Last [ was on line\t\t4\r\n"
         " Mismatch [] started at line\t4\r\n\r\n"},
        {12, " Curly brace {} parity mismatch\r\n"},
        {7,
         " Count of {:\t\t\t0\r\n Count of }:\t\t\t1\r\n Last } was on line\t\t2\r\n"
         " Mismatch {} started at line\t2\r\n\r\n"},
        {10, " Curved bracket () parity\t0\r\n"},
        {7, "\r\n"},
        {12, " \"\" parity mismatch\r\n"},
        {7, " Dquote \"\":\t\t\t3\r\n\r\n"},
        {12,
         " <> parity mismatch\r\n Angled <>:\t\t\t-1\r\n Count of <:\t\t\t0\r\n"
         " Count of >:\t\t\t1\r\n CR+LF Parity mismatch (4)\r\n"},
        {7,
         " Count of CR (0x0d):\t\t0\r\n Count of LF (0x0a):\t\t4\r\n\r\n"
         " Long C/C++ comment blocks\t1\r\n One line Tcl # comments\t2\r\n\r\n 5 line(s)\r\n"},
        {14, kRule},
    };
    EXPECT_EQ(Report(s, "dir/a.tcl"), expected);
    // The last attribute change must be back to 7, the value every default-colour run carries, so
    // the report leaves the console at its default.
    EXPECT_EQ(fake::state.attributeChanges.back().attribute, 7u);
}

TEST(PrintReportTest, BalancedTotalsInGreen) {
    // lastSquareOpenLine stays 0, so no 'Last [' line appears; angleBalance stays 0 despite one <
    // and one >, so <> counts as balanced and shows its opener count 1, sharing a green run with
    // the balanced CR+LF line.
    ParityStats s{};
    s.squareOpen = s.squareClose = 1, s.lastSquareCloseLine = 3, s.squareBalancedLine = 3;
    s.crCount = s.lfCount = 2, s.lineCount = 3, s.quoteCount = 2, s.angleOpen = 1;
    s.angleClose = 1;
    std::vector<ColourRun> expected = {
        {14, std::string("\r\n") + kRule + " Parity statistics for 'x'\r\n" + kRule},
        {10, " Square bracket [] parity\t1\r\n"},
        {7, " Last ] was on line\t\t3\r\n Last [] parity ended at line\t3\r\n\r\n"},
        {10, " Curly brace {} parity\t\t0\r\n"},
        {7, "\r\n"},
        {10, " Curved bracket () parity\t0\r\n"},
        {7, "\r\n Dquote \"\":\t\t\t2\r\n\r\n"},
        {10, " <> parity\t\t\t1\r\n CR+LF Parity\t\t\t2\r\n"},
        {7,
         "\r\n Long C/C++ comment blocks\t0\r\n One line Tcl # comments\t0\r\n\r\n"
         " 3 line(s)\r\n"},
        {14, kRule},
    };
    EXPECT_EQ(Report(s, "x"), expected);
}

// Other rules name themselves in the title and add their first syntax error, in red, at the end
// of the () block.
TEST(PrintReportTest, RulesAndSyntaxError) {
    ParityStats s{};
    s.crCount = s.lfCount = 1, s.lineCount = 2;
    // likelyFaultLines are all zero and every depth is 0, so only the rules name and the error
    // differ from a plain report.
    const ReportNotes notes = {"Tcl rules", 12, "missing close-brace", {}};
    const std::vector<ColourRun> report = Report(s, "x.tcl", &notes);
    ASSERT_GE(report.size(), 7u);
    EXPECT_EQ(report[0],
              (ColourRun{14, std::string("\r\n") + kRule +
                                 " Parity statistics for 'x.tcl' (Tcl rules)\r\n" + kRule}));
    // Index 5 is the () block; the error must follow it at once in the mismatch colour, then the
    // blank line that ends the section.
    EXPECT_EQ(report[5], (ColourRun{10, " Curved bracket () parity\t0\r\n"}));
    EXPECT_EQ(report[6], (ColourRun{12, " Tcl error at line\t\t12: missing close-brace\r\n"}));
    EXPECT_EQ(report[7], (ColourRun{7, "\r\n Dquote \"\":\t\t\t0\r\n\r\n"}));
}

}  // namespace
