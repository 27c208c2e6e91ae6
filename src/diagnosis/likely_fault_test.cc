#include "diagnosis/likely_fault.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tcl/tcl_scan.h"

namespace {

// One text and the fault expected for a single bracket kind; what labels each failed expectation
// so the case can be found.
struct FaultCase {
    const char* what;
    std::string text;
    bool tclRules;
    BracketKindId kind;
    std::int32_t line, column;  // the likely fault
    bool opener;
    // The opener that began the run still open at the end, or the first closer left over, as the
    // text reads in order.
    std::int32_t runLine;  // the mismatch start
};

TEST(FindLikelyFaultsTest, PointsIntoTheBlockThatLostItsPartner) {
    const std::vector<FaultCase> cases = {
        {"a missing '}' in an inner block",
         "namespace eval ::demo {\n"
         "    proc one {a} {\n"
         "        if {$a > 1} {\n"
         "            puts \"big\"\n"
         "        return $a\n"
         "    }\n"
         "}\n",
         true, kCurlyBraces, 3, 21, true, 1},
        {"a '}' too many closes an outer block early",
         "proc one {a} {\n"
         "    if {$a} {\n"
         "        puts a\n"
         "        }\n"
         "    }\n"
         "    return $a\n"
         "}\n",
         true, kCurlyBraces, 4, 9, false, 7},
        {"a missing '{': its block's closer is left over",
         "proc one {a} {\n"
         "    foreach x $a\n"
         "        puts $x\n"
         "    }\n"
         "    return $a\n"
         "}\n",
         false, kCurlyBraces, 4, 5, false, 6},
        {"the Tcl rules: a command without its body lost its '{' at the end of its line",
         "proc one {a} {\n"
         "    foreach x $a\n"
         "        puts $x\n"
         "    }\n"
         "    return $a\n"
         "}\n",
         true, kCurlyBraces, 2, 17, false, 6},
        {"tabs count to the next multiple of 8",
         "proc one {} {\n"
         "\twhile 1 {\n"
         "\t\tbreak\n"
         "\tputs a\n"
         "}\n",
         true, kCurlyBraces, 2, 10, true, 1},
        {"a block opened and closed on one line says nothing; the open one at the top does",
         "proc one {} { return {a} }\n"
         "proc two {} {\n"
         "    set x {b}\n",
         true, kCurlyBraces, 2, 13, true, 2},
        {"no indentation at all: the mismatch start", "proc one {} {\nif 1 {\nputs a\n}\nputs b\n",
         true, kCurlyBraces, 1, 13, true, 1},
        {"an opener inside a line whose block runs on: it lost its closer",
         "proc one {} {\n"
         "    set a [list x {y z\n"
         "    set b 1\n"
         "}\n",
         false, kCurlyBraces, 2, 19, true, 1},
    };
    for (const FaultCase& c : cases) {
        ParityStats stats;
        const ScanOptions quiet = {};
        // The stats must come from the same rules that FindLikelyFaults is given, since it reads
        // the text again only for the kinds and quotes that those stats show unbalanced.
        if (c.tclRules)
            ScanTclText(c.text.c_str(), &quiet, &stats, nullptr);
        else
            ScanText(c.text.c_str(), &quiet, &stats);
        LikelyFaults faults;
        FindLikelyFaults(c.text.c_str(), c.tclRules, stats, &faults);
        const BracketFault& f = faults.kinds[c.kind];
        EXPECT_EQ(f.line, c.line) << c.what;
        EXPECT_EQ(f.column, c.column) << c.what;
        EXPECT_EQ(f.opener, c.opener) << c.what;
        EXPECT_EQ(f.runLine, c.runLine) << c.what;
    }
}

TEST(FindLikelyFaultsTest, BalancedKindsAndQuotes) {
    const char* text = "set a [b]\nputs \"c\n";
    ParityStats stats;
    const ScanOptions quiet = {};
    ScanText(text, &quiet, &stats);
    LikelyFaults faults;
    FindLikelyFaults(text, false, stats, &faults);
    // A kind that balances is never watched, so its fault stays zeroed.
    EXPECT_EQ(faults.kinds[kSquareBrackets].line, 0);
    EXPECT_EQ(faults.quoteLine, 2);
    EXPECT_EQ(faults.quoteColumn, 6);
}

}  // namespace
