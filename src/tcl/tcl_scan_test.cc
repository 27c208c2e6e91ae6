/*
 * Tests ScanTclText on snippets that each show one rule of Tcl's parser, checking the ParityStats
 * fields that rule touches, the line and message of the first syntax error, and sometimes its
 * column. One test is driven by a table of TclCase rows: each row is scanned with tracing off, and
 * each Expected entry reads its field through a pointer to member, so one loop can check any
 * field. A second test nests brackets millions of levels deep, first in one repeated shape and
 * then in a shape that changes at every level. A third captures standard output and compares the
 * trace lines the scan prints for the brackets that count.
 */
#include "tcl/tcl_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/capture.h"

namespace {

// One field to check: the member pointer picks the int32 field of ParityStats, and the name
// appears only in the failure message.
struct Expected {
    std::int32_t ParityStats::*field;
    const char* name;
    std::int32_t value;
};
// Fills the first two members of Expected in order, so {FIELD(squareOpen), 1} becomes
// {&ParityStats::squareOpen, "squareOpen", 1}.
#define FIELD(f) &ParityStats::f, #f

// One rule of Tcl's parser, shown on a snippet. The error columns say what Tcl reports for it
// (checked with tclsh8.6: `info complete` and evaluating the snippet); line 0 is no error.
struct TclCase {
    const char* what;
    // A std::string, not a C string, so that a row can hold a zero byte in the middle; the last
    // row relies on this to show that the scan stops at the first zero.
    std::string text;
    std::vector<Expected> expected;
    // Compared for every row, so 0 here also asserts that no error was reported; the message in
    // error is compared only when it is not null.
    std::int32_t errorLine;
    const char* error;
    std::int32_t errorColumn = 0;  // 0: not checked
};

TEST(ScanTclTextTest, CountsWhatTclParses) {
    const std::vector<TclCase> cases = {
        {"escaped brackets, braces, quotes and parentheses",
         "puts \\[ \\] \\{ \\} \\\" \\( \\)",
         {{FIELD(squareOpen), 0},
          {FIELD(squareClose), 0},
          {FIELD(curlyOpen), 0},
          {FIELD(curlyClose), 0},
          {FIELD(quoteCount), 0}},
         0,
         nullptr},
        {"backslash-newline joins lines and still ends one",
         "puts a \\\n  [b]\n",
         {{FIELD(squareOpen), 1}, {FIELD(lfCount), 2}, {FIELD(lineCount), 3}},
         0,
         nullptr},
        {"a comment only where a command starts",
         "# { [ ( \"\nputs a#b [x] ;# ]\n",
         {{FIELD(hashComments), 2},
          {FIELD(squareOpen), 1},
          {FIELD(squareClose), 1},
          {FIELD(curlyOpen), 0},
          {FIELD(quoteCount), 0}},
         0,
         nullptr},
        {"an odd run of backslashes carries a comment on",
         "# a \\\n[x\n# b \\\\\n[y]\n",
         {{FIELD(hashComments), 2}, {FIELD(squareOpen), 1}},
         0,
         nullptr},
        {"a quoted word nests command substitutions; its braces are text",
         "puts \"a {b [list {c}] \\\" d\"\n",
         {{FIELD(quoteCount), 2},
          {FIELD(squareOpen), 1},
          {FIELD(squareClose), 1},
          {FIELD(curlyOpen), 1},
          {FIELD(curlyClose), 1}},
         0,
         nullptr},
        {"braces in quotes inside a braced word count",
         "proc p {} {\n  puts \"{\"\n}\n",
         {{FIELD(curlyOpen), 3}, {FIELD(curlyClose), 2}, {FIELD(quoteCount), 2}},
         1,
         "missing close-brace"},
        {"braces in the middle of a word do not count outside braced words",
         "puts a{b} c}\n",
         {{FIELD(curlyOpen), 0}, {FIELD(curlyClose), 0}},
         0,
         nullptr},
        {"{*} pairs its braces and expands the word after it",
         "list {*}$a {*}{b [c]} {*}\n",
         {{FIELD(curlyOpen), 4}, {FIELD(curlyClose), 4}, {FIELD(squareOpen), 0}},
         0,
         nullptr},
        {"${name} at the top level counts as nothing; in a braced word Tcl matches its braces",
         "puts ${a b}\nproc p {} {puts ${c}}\n",
         {{FIELD(curlyOpen), 3}, {FIELD(curlyClose), 3}},
         0,
         nullptr},
        {"$a(index) is a name; parentheses count in expressions",
         "set a(1) $b(2)\nexpr {($c(3) + 1) * 2}\nexpr ($d + 1)\nstring first ) $e\n",
         {{FIELD(curvedOpen), 2}, {FIELD(curvedClose), 2}},
         0,
         nullptr},
        {"a command substitution inside an array index",
         "set x $a([b)])\n",
         {{FIELD(squareOpen), 1}, {FIELD(squareClose), 1}, {FIELD(curvedOpen), 0}},
         0,
         nullptr},
        {"a regular expression in braces is text",
         "regexp {[a-z(\"]} $x\nproc p {} {\n  regsub -all {[[]} $y {} z\n}\n",
         {{FIELD(squareOpen), 0},
          {FIELD(curvedOpen), 0},
          {FIELD(quoteCount), 0},
          {FIELD(curlyOpen), 5}},
         0,
         nullptr},
        {"a procedure body is read as a script",
         "proc p {a} {\n  set x [foo $a\n}\n",
         {{FIELD(squareOpen), 1}, {FIELD(squareClose), 0}, {FIELD(curlyDepth), 0}},
         2,
         "missing close-bracket"},
        {"if: conditions are expressions, bodies scripts",
         "if {[a] < 1} {b [c]} elseif {$d} then {e} else {\n  f [g\n}\n",
         {{FIELD(squareOpen), 3}, {FIELD(squareClose), 2}, {FIELD(angleOpen), 1}},
         2,
         "missing close-bracket"},
        {"switch: patterns are text, bodies scripts, a comment line is skipped",
         "switch -regexp -- $x {\n  # a [ note\n  {^[a-z} { set y [z] }\n  b -\n  c {}\n}\n",
         {{FIELD(squareOpen), 1}, {FIELD(squareClose), 1}},
         0,
         nullptr},
        {"the value of -command is a script",
         "button .b -text {[} -command {set x [y}\n",
         {{FIELD(squareOpen), 1}, {FIELD(squareClose), 0}},
         1,
         "missing close-bracket"},
        {"in a braced word a comment's braces count",
         "proc p {} {\n  # if {\n  puts a\n}\n",
         {{FIELD(curlyOpen), 3}, {FIELD(curlyClose), 2}, {FIELD(hashComments), 1}},
         1,
         "missing close-brace"},
        {"a brace right after a braced word",
         "if {$x}{\n  puts a\n}\n",
         {{FIELD(curlyOpen), 2}, {FIELD(curlyClose), 2}},
         1,
         "extra characters after close-brace"},
        {"a word right after a quoted word",
         "puts \"a\"b\n",
         {{FIELD(quoteCount), 2}},
         1,
         "extra characters after close-quote"},
        {"an unterminated quoted word",
         "set a 1\nputs \"abc [x]\n",
         {{FIELD(quoteCount), 1}, {FIELD(squareOpen), 1}, {FIELD(squareClose), 1}},
         2,
         "missing \""},
        {"an unterminated command substitution, the outermost opener named",
         "set a 1\nset x [foo [bar\n]\n",
         {{FIELD(squareOpen), 2}, {FIELD(squareClose), 1}, {FIELD(squareDepth), 1}},
         2,
         "missing close-bracket"},
        {"a ']' outside a command substitution is text",
         "puts a] ]\n",
         {{FIELD(squareClose), 0}, {FIELD(squareDepth), 0}},
         0,
         nullptr},
        {"an unclosed array index", "puts $a(b\n", {}, 1, "missing )"},
        {"an unclosed braced variable name",
         "\nputs ${a\n",
         {},
         2,
         "missing close-brace for variable name"},
        {"no block comments; '/*' is a word",
         "set a /*\nset b */\n",
         {{FIELD(blockComments), 0}},
         0,
         nullptr},
        {"every CR and LF is counted",
         "puts \"a\r\nb\"\r\n",
         {{FIELD(crCount), 2}, {FIELD(lfCount), 2}, {FIELD(lineCount), 3}},
         0,
         nullptr},
        {"if 0 comments a block out: its body is never parsed, only its braces count",
         "if 0 {\nA tag reading \"deleted\".\n[ ( {x}\n}\nputs ok\n",
         {{FIELD(quoteCount), 0},
          {FIELD(squareOpen), 0},
          {FIELD(curvedOpen), 0},
          {FIELD(curlyOpen), 2},
          {FIELD(curlyDepth), 0}},
         0,
         nullptr},
        {"if {false}, if no, while 0: bodies not parsed; else and elseif branches are",
         "if {false} {\n\"x\"y\n} elseif 1 {\n  puts a\n} else {\n  puts [b\n}\n"
         "if No {\"x\"y}\nwhile 0 {\"x\"y}\nwhile {off} {\"x\"y}\n",
         {{FIELD(quoteCount), 0}, {FIELD(squareOpen), 1}},
         6,
         "missing close-bracket"},
        {"a commented-out block still needs its braces to balance",
         "if 0 {\n  a {b\n}\n",
         {{FIELD(curlyDepth), 1}},
         1,
         "missing close-brace"},
        {"a lone CR ends a line and a command, as source reads a file",
         "# a comment\rproc p {} {\r    puts a\r",
         {{FIELD(lineCount), 4},
          {FIELD(crCount), 3},
          {FIELD(lfCount), 0},
          {FIELD(hashComments), 1},
          {FIELD(curlyDepth), 1}},
         2,
         "missing close-brace",
         11},
        {"a UTF-8 byte order mark is skipped: the comment after it is one",
         "\xEF\xBB\xBF# comment {\nputs ok\n",
         {{FIELD(hashComments), 1}, {FIELD(curlyOpen), 0}},
         0,
         nullptr},
        {"${name\\} in a braced word: the escaped brace does not count for the word",
         "proc p {} {\n    set PS \"a ${PS\\} b;\"\n}\n",
         {{FIELD(curlyOpen), 3}, {FIELD(curlyClose), 2}},
         1,
         "missing close-brace"},
        {"a newline inside ${...} counts, and the lines after it follow",
         "puts ${a\nb}\nset x [y\n",
         {{FIELD(lineCount), 4}, {FIELD(lfCount), 3}},
         3,
         "missing close-bracket"},
        {"comment lines in a switch list of patterns count as comments",
         "switch $x {\n  # one [\n  # two\n  a {puts a}\n}\n",
         {{FIELD(hashComments), 2}, {FIELD(squareOpen), 0}, {FIELD(curlyDepth), 0}},
         0,
         nullptr},
        {"for: the first, third and fourth words are scripts, the second an expression",
         "for {set i [a]} {$i < [n]} {incr i [s]} {puts [x}\n",
         {{FIELD(squareOpen), 4}, {FIELD(squareClose), 3}, {FIELD(angleOpen), 1}},
         1,
         "missing close-bracket"},
        {"try ... trap: the pattern and the variables are text, the handler a script",
         "try {a} trap {POSIX [ENOENT} {msg [o} {puts [x}\n",
         {{FIELD(squareOpen), 1}, {FIELD(squareClose), 0}},
         1,
         "missing close-bracket"},
        {"a braced word after a backslash-newline keeps its role",
         "if {$x} \\\n{set y [z}\nlist a \\\n{[}\n",
         {{FIELD(squareOpen), 1}, {FIELD(lineCount), 5}},
         2,
         "missing close-bracket"},
        {"of two errors on one line, the first one met",
         "puts \"a\"b \"c\"d\n",
         {},
         1,
         "extra characters after close-quote",
         9},
        {"the text ends at its first zero byte",
         std::string("puts [a\0]\n", 10),
         {{FIELD(squareOpen), 1}, {FIELD(squareClose), 0}},
         1,
         "missing close-bracket"},
    };
    for (const TclCase& c : cases) {
        // Neither value is initialised here. ScanTclText resets stats to ParityStats{} and error
        // to {0, 0, nullptr} before it scans, so values from the previous row cannot carry over.
        ParityStats stats;
        TclSyntaxError error;
        // A value-initialised ScanOptions traces nothing; ScanTclText uses the same default when
        // options is null, as DeepNesting passes.
        const ScanOptions quiet = {};
        // c_str() hands over the whole buffer, embedded zero included. Because the scan reads only
        // up to the first zero byte, the last row's "]\n" is never seen, and squareClose stays 0.
        ScanTclText(c.text.c_str(), &quiet, &stats, &error);
        for (const Expected& e : c.expected)
            EXPECT_EQ(stats.*e.field, e.value) << c.what << ": " << e.name;
        EXPECT_EQ(error.line, c.errorLine) << c.what;
        if (c.error) {
            // An ASSERT failure returns from the whole test, so the rows after a failing one are
            // not run.
            ASSERT_NE(error.message, nullptr) << c.what;
            EXPECT_STREQ(error.message, c.error) << c.what;
        }
        // A row leaves errorColumn at 0 when its column is not checked; that is safe because real
        // columns count from 1.
        if (c.errorColumn) {
            EXPECT_EQ(error.column, c.errorColumn) << c.what;
        }
    }
}

// Nesting costs no memory per level: ten million levels of one shape are followed exactly (the
// end-to-end tests take a hundred million); a nesting whose shape changes at every level is
// followed approximately beyond a few thousand levels, and safely.
TEST(ScanTclTextTest, DeepNesting) {
    // Each '[' opens a script frame of the same shape. The scan keeps a run of equal nested frames
    // once with a count, so ten million levels need no more memory than one.
    const std::size_t depth = 10000000;
    std::string text(depth, '[');
    text.append(depth, ']');
    ParityStats stats;
    TclSyntaxError error;
    ScanTclText(text.c_str(), nullptr, &stats, &error);
    // depth is a size_t and the stats fields are int32, so the cast makes the comparison between
    // like types; ten million fits in int32.
    EXPECT_EQ(stats.squareOpen, static_cast<std::int32_t>(depth));
    EXPECT_EQ(stats.squareDepth, 0);
    EXPECT_EQ(error.line, 0);

    // Alternating '[' and '"' makes every frame differ from the one around it, so each level needs
    // its own run. The 200000 frames overflow kMaxRuns (4096), and the nesting beyond it is only
    // followed approximately.
    std::string mixed;
    for (int i = 0; i < 100000; ++i) mixed += "[\"";
    for (int i = 0; i < 100000; ++i) mixed += "\"]";
    // The same stats and error objects are reused, which is safe because the scan resets both
    // first.
    ScanTclText(mixed.c_str(), nullptr, &stats, &error);
    EXPECT_EQ(stats.squareOpen, 100000);
    // Past kMaxRuns the closers may not all be matched, so only the consistency of the counts is
    // checked, with no claim that the depth returns to 0.
    EXPECT_EQ(stats.squareDepth, stats.squareOpen - stats.squareClose);
    EXPECT_GE(stats.squareDepth, 0);
}

TEST(ScanTclTextTest, TracesTheBracketsThatCount) {
    const ScanOptions options = {1, 0, 1};
    ParityStats stats;
    std::string text;
    {
        StdoutCapture capture;
        ScanTclText("puts \\[\nregexp {[} $x\nset y [z]\n", &options, &stats, nullptr);
        text = capture.Text();
    }
    // Each start line quotes the text from the opener onward, followed by padding, and every trace
    // line ends in "\r\n".
    EXPECT_EQ(text,
              "TRACE: Start curly brace parity at line 2 '{[} $x\nset y [z]\n             '\r\n"
              "TRACE: End curly brace parity at line 2\r\n"
              "TRACE: Start square bracket parity at line 3 '[z]\n                          '\r\n"
              "TRACE: End square bracket parity at line 3\r\n");
}

}  // namespace
