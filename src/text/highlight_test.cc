/*
 * Checks WriteHighlightedLine by capturing what it writes to standard output and comparing it as
 * runs of text per colour, where a run of 7 is what the tests expect after a colour reset. Draw is
 * the path most tests take: it clears the carried-over string and comment state, resets the fake
 * platform's record, captures output, draws each line in turn and hands back the merged runs.
 * Cases are rows of a table with their own lines, keyword table and options, so one case's open
 * string or comment never leaks into the next. Two tests call the function directly to reach null
 * text and the clearing call, and one reads the fake's list of attribute changes where merged runs
 * hide a difference.
 */
#include "text/highlight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capture.h"
#include "support/fake_platform.h"

namespace {

// Defaults for the drawing arguments; keywordColour 11 equals the operator colour, so cases that
// must tell a keyword from operators set it to 12.
struct Options {
    int showLineEnd = 0;
    int keywordColour = 11;
    int extraAttributes = 0;
    int stringColour = 14;
    int ignoreCase = 0;
};

// The reset call returns before reading any other argument, so null text and no keywords are
// enough here.
void Clear() {
    WriteHighlightedLine(1, nullptr, 0, nullptr, 0, 15, 0, 14, 0);
}

// Draws the lines one after another from a cleared state; returns what was written.
std::vector<ColourRun> Draw(const std::vector<std::string>& lines,
                            const std::vector<const char*>& keywords = {}, Options o = {}) {
    // Clearing comes before the fake's reset and before the capture starts, so neither the
    // recorded attribute changes nor the captured text include anything from earlier draws.
    Clear();
    fake::Reset();
    StdoutCapture capture;
    // The lines share one run of calls, so a string or block comment left open by one line carries
    // into the next, as the multi-line cases expect.
    for (const std::string& line : lines)
        WriteHighlightedLine(0, keywords.data(), static_cast<int>(keywords.size()), line.c_str(),
                             o.showLineEnd, o.keywordColour, o.extraAttributes, o.stringColour,
                             o.ignoreCase);
    // Neighbouring runs of one colour merge, so "\r\n" after plain text lands in the same 7 run,
    // e.g. {7, " c\r\n"}.
    return ColourRuns(capture.Text());
}

// `what` names the case in the failure message; `expected` lists the colour runs in output order.
struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<const char*> keywords;
    Options options;
    std::vector<ColourRun> expected;
};

// Only the line-end mark is switched on; every other option keeps its default.
const Options kLineEnd = [] {
    Options o;
    o.showLineEnd = 1;
    return o;
}();

// Each row goes through Draw, which starts from a cleared state.
TEST(WriteHighlightedLineTest, DrawsEachTokenInItsColour) {
    const std::vector<Case> cases = {
        {"assignment",
         {"x = 0x1F;"},
         {},
         {},
         {{7, "x "}, {11, "="}, {7, " "}, {6, "0x1F"}, {15, ";"}, {7, "\r\n"}}},
        {"digits after a word character are plain", {"x1 _1"}, {}, {}, {{7, "x1 _1\r\n"}}},
        {"numbers from a full stop",
         {" .5 .abc"},
         {},
         {},
         {{7, " "}, {6, ".5"}, {7, " "}, {6, ".abc"}, {7, "\r\n"}}},
        {"exponent sign is an operator",
         {"1e-5"},
         {},
         {},
         {{6, "1e"}, {11, "-"}, {6, "5"}, {7, "\r\n"}}},
        {"number ends at the first non-body character",
         {"12xyz 0XFF"},
         {},
         {},
         {{6, "12x"}, {7, "yz "}, {6, "0"}, {7, "XFF\r\n"}}},
        {"whole numbers",
         {"3.14.15 0b101 0o17"},
         {},
         {},
         {{6, "3.14.15"}, {7, " "}, {6, "0b101"}, {7, " "}, {6, "0o17"}, {7, "\r\n"}}},
        {"hash inside a word", {"a#b"}, {}, {}, {{7, "a"}, {2, "#b"}, {7, "\r\n"}}},
        {"double slash is two operators", {"// x"}, {}, {}, {{11, "//"}, {7, " x\r\n"}}},
        {"hash comment ends at CR, which is dropped",
         {"x # c [\r\ny"},
         {},
         {},
         {{7, "x "}, {2, "# c ["}, {7, "\ny\r\n"}}},
        {"hash comment runs over LF", {"# a\n[b"}, {}, {}, {{2, "# a\n[b"}, {7, "\r\n"}}},
        {"block comment", {"/* a */ b"}, {}, {}, {{2, "/* a */"}, {7, " b\r\n"}}},
        {"block comment across lines",
         {"/* a", "", "b */ c"},
         {},
         {},
         {{2, "/* a"}, {7, "\r\n\r\n"}, {2, "b */"}, {7, " c\r\n"}}},
        {"/*/ closes at once", {"/*/ x"}, {}, {}, {{2, "/*/"}, {7, " x\r\n"}}},
        {"hash inside a continued block comment hides its end",
         {"/* a", "b # c */ d\r\ne */ f"},
         {},
         {},
         {{2, "/* a"}, {7, "\r\n"}, {2, "b # c */ d\ne */"}, {7, " f\r\n"}}},
        {"escaped quote stays in the string",
         {"\"a\\\"b\" c"},
         {},
         {},
         {{14, "\"a\\\"b\""}, {7, " c\r\n"}}},
        {"doubled backslash escapes nothing",
         {"\"a\\\\\" c"},
         {},
         {},
         {{14, "\"a\\\\\""}, {7, " c\r\n"}}},
        {"string hides every other class",
         {"\"[1 # /* $a + if\""},
         {"if"},
         {},
         {{14, "\"[1 # /* $a + if\""}, {7, "\r\n"}}},
        {"string across lines, escape forgotten at the line end",
         {"x \"a [\\", "", "\" ]"},
         {},
         {},
         {{7, "x "},
          {14, "\"a [\\"},
          {7, "\r\n\r\n"},
          {14, "\""},
          {7, " "},
          {15, "]"},
          {7, "\r\n"}}},
        {"CR and LF shown inside a string only",
         {"\"a\r\nb\" c\r\nd"},
         {},
         {},
         {{14, "\"a\\r\\nb\""}, {7, " c\r\nd\r\n"}}},
        {"caller's string colour",
         {"\"s\""},
         {},
         [] {
             // 12 differs from the default 14, so the run shows the caller's string colour was
             // used.
             Options o;
             o.stringColour = 12;
             return o;
         }(),
         {{12, "\"s\""}, {7, "\r\n"}}},
        {"namespace variable",
         {"$a::b(c)"},
         {},
         {},
         {{10, "$a::b"}, {15, "("}, {7, "c"}, {15, ")"}, {7, "\r\n"}}},
        {"braced variable", {"${a b} x"}, {}, {}, {{10, "${a b}"}, {7, " x\r\n"}}},
        {"unopened brace ends a variable", {"$a}"}, {}, {}, {{10, "$a"}, {15, "}"}, {7, "\r\n"}}},
        {"braced variable stops at a line break",
         {"${a\r\nb"},
         {},
         {},
         {{10, "${a"}, {7, "\r\nb\r\n"}}},
        {"variable then comment, string",
         {"$a#b", "$a\"s\""},
         {},
         {},
         {{10, "$a"}, {2, "#b"}, {7, "\r\n"}, {10, "$a"}, {14, "\"s\""}, {7, "\r\n"}}},
        {"a variable's end forgets what stood before it",
         {"\\$v\"s\" x$w&&"},
         {"&&"},
         {},
         {{7, "\\"}, {10, "$v"}, {14, "\"s\""}, {7, " x"}, {10, "$w"}, {11, "&&"}, {7, "\r\n"}}},
        {"a variable goes on after a block comment",
         {"$a/*c*/if"},
         {"if"},
         {},
         {{10, "$a"}, {2, "/*c*/"}, {7, "if\r\n"}}},
        {"the first entry that passes the end check",
         {"foreach for"},
         {"for", "foreach"},
         {},
         {{11, "foreach"}, {7, " "}, {11, "for"}, {7, "\r\n"}}},
        {"keyword needs a word start and a word end",
         {"elif if.x if_ if("},
         {"if"},
         {},
         {{7, "elif if.x if_ "}, {11, "if"}, {15, "("}, {7, "\r\n"}}},
        {"keyword right after a number, an empty string, not after a string",
         {"3if \"\"if \"a\"if"},
         {"if"},
         {},
         {{6, "3"},
          {11, "if"},
          {7, " "},
          {14, "\"\""},
          {11, "if"},
          {7, " "},
          {14, "\"a\""},
          {7, "if\r\n"}}},
        {"marked entry", {"proc PROC"}, {"#proc"}, {}, {{13, "proc"}, {7, " PROC\r\n"}}},
        {"marked entry ignoring case is drawn as the table writes it",
         {"PROC x"},
         {"#proc"},
         [] {
             // With case ignored, "PROC" matches "#proc", yet the output is "proc" in 13, taken
             // from the table entry.
             Options o;
             o.ignoreCase = 1;
             return o;
         }(),
         {{13, "proc"}, {7, " x\r\n"}}},
        {"plain entry ignoring case is drawn as the line writes it",
         {"SET x"},
         {"set"},
         [] {
             // A plain entry keeps the line's own spelling, so "SET" is drawn in 12 even though
             // the entry is "set".
             Options o;
             o.ignoreCase = 1;
             o.keywordColour = 12;
             return o;
         }(),
         {{12, "SET"}, {7, " x\r\n"}}},
        {"operator-led plain entry needs no end check",
         {"&&x"},
         {"&&"},
         {},
         {{11, "&&"}, {7, "x\r\n"}}},
        {"marked entry always needs the end check",
         {"&&x &&"},
         {"#&&"},
         {},
         {{7, "&&x "}, {13, "&&"}, {7, "\r\n"}}},
        {"an operator is drawn before a keyword is sought",
         {"+="},
         {"+="},
         [] {
             // With keywords in 12, a run in 11 shows "+" and "=" were drawn one by one as
             // operators, before the keyword search could match "+=".
             Options o;
             o.keywordColour = 12;
             return o;
         }(),
         {{11, "+="}, {7, "\r\n"}}},
        {"null, empty and bare # entries are skipped",
         {"if #"},
         {nullptr, "", "#", "if"},
         {},
         {{11, "if"}, {7, " "}, {2, "#"}, {7, "\r\n"}}},
        {"extra attributes only for operators and keywords",
         {"if + proc 1 ( $v \"s\" #c"},
         {"if", "#proc"},
         [] {
             // 0x10 is OR-ed in only where operators and keywords are drawn: "if" becomes 0x1B
             // (0x10 | 11), "+" 0x1B, marked "proc" 0x1D (0x10 | 13). Numbers, brackets,
             // variables, strings and comments keep their plain colours.
             Options o;
             o.extraAttributes = 0x10;
             return o;
         }(),
         {{0x1B, "if"},
          {7, " "},
          {0x1B, "+"},
          {7, " "},
          {0x1D, "proc"},
          {7, " "},
          {6, "1"},
          {7, " "},
          {15, "("},
          {7, " "},
          {10, "$v"},
          {7, " "},
          {14, "\"s\""},
          {7, " "},
          {2, "#c"},
          {7, "\r\n"}}},
        {"empty line", {""}, {}, {}, {{7, "\r\n"}}},
        {"empty line with the mark", {""}, {}, kLineEnd, {{15, "\x11\xD9"}, {7, "\r\n"}}},
        {"mark after an open string",
         {"\"a"},
         {},
         kLineEnd,
         {{14, "\"a"}, {15, "\x11\xD9"}, {7, "\r\n"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Draw(c.lines, c.keywords, c.options), c.expected) << c.what;
}

// The first call draws the mark in 15 and then "\r\n"; the second writes only "\r\n", which merges
// with the first into one run of 7.
TEST(WriteHighlightedLineTest, NullTextWritesOnlyTheLineEnd) {
    Clear();
    fake::Reset();
    StdoutCapture capture;
    WriteHighlightedLine(0, nullptr, 0, nullptr, 1, 11, 0, 14, 0);
    WriteHighlightedLine(0, nullptr, 0, nullptr, 0, 11, 0, 14, 0);
    std::vector<ColourRun> expected = {{15, "\x11\xD9"}, {7, "\r\n\r\n"}};
    EXPECT_EQ(ColourRuns(capture.Text()), expected);
}

TEST(WriteHighlightedLineTest, ClearingCallWritesNothingAndForgetsOpenTokens) {
    const char* const keywords[] = {"if"};
    for (const char* opener : {"\"a", "/* a"}) {
        Clear();
        WriteHighlightedLine(0, nullptr, 0, opener, 0, 11, 0, 14, 0);
        // The fake's record and the capture start after the opener is drawn, so both hold only
        // what the clearing call and the later line produce.
        fake::Reset();
        StdoutCapture capture;
        // The keywords and "if x" would draw something if read; the clearing call must write
        // nothing and change no attribute.
        WriteHighlightedLine(1, keywords, 1, "if x", 1, 15, 0, 14, 0);
        EXPECT_EQ(capture.Text(), "") << opener;
        EXPECT_TRUE(fake::state.attributeChanges.empty()) << opener;
        WriteHighlightedLine(0, nullptr, 0, "b */", 0, 11, 0, 14, 0);
        std::vector<ColourRun> expected = {{7, "b "}, {11, "*/"}, {7, "\r\n"}};
        EXPECT_EQ(ColourRuns(capture.Text()), expected) << opener;
    }
}

// Runs of one colour merge, so the colour changes tell one && from two &.
TEST(WriteHighlightedLineTest, TableOrderDecidesBetweenAndAndAnd) {
    // changes holds the colour of each attribute change the fake records, in order, including the
    // reset at the line end.
    struct {
        std::vector<const char*> keywords;
        std::vector<unsigned> changes;
    } cases[] = {
        {{"&&", "&"}, {11, 7, 7}},
        {{"&", "&&"}, {11, 7, 11, 7, 7}},
    };
    // Both tables give the same merged runs; only the list of attribute changes tells them apart,
    // and Draw's own fake reset keeps each case's list separate.
    for (const auto& c : cases) {
        EXPECT_EQ(Draw({"&&"}, c.keywords), (std::vector<ColourRun>{{11, "&&"}, {7, "\r\n"}}));
        std::vector<unsigned> changes;
        for (const auto& change : fake::state.attributeChanges) changes.push_back(change.attribute);
        EXPECT_EQ(changes, c.changes) << c.keywords[0];
    }
}

}  // namespace
