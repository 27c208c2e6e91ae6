/*
 * Runs texts through DiagnoseText and compares the resulting ProblemList, written out as lines,
 * with the expected lines. Each line has the place, the message and the stable code name, so a
 * case checks where the fault is, what the message says and which kind was chosen. The cases cover
 * one error per fault with notes, the default rules against the Tcl rules, and texts not checked
 * whole. Every text without a zero byte is checked a second time with CR LF line ends and must
 * give the same lines.
 */
#include "diagnosis/problems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The list as /E prints it, without the name.
std::string Lines(const ProblemList& list) {
    std::string out;
    // The reason a text was not read whole comes first, with no place, because a text cut short
    // has no places past the cut.
    if (list.unread[0]) out += std::string("error: ") + list.unread + "\n";
    for (int i = 0; i < list.count; ++i) {
        const Problem& p = list.problems[i];
        // The code name in brackets is added here and not by PrintProblems, so that each case also
        // checks the ProblemCode.
        out += std::to_string(p.line) + ":" + std::to_string(p.column) + ": error: " + p.message +
               " [" + ProblemCodeName(p.code) + "]\n";
        // Only the first noteCount entries of notes are filled; the rest of the fixed array is not
        // read.
        for (int n = 0; n < p.noteCount; ++n)
            out += std::to_string(p.notes[n].line) + ":" + std::to_string(p.notes[n].column) +
                   ": note: " + p.notes[n].message + "\n";
    }
    return out;
}

// Puts the text through the same path an editor's documents take, and returns the rendered lines,
// which are empty for a sound text.
std::string Diagnose(const std::string& text, bool tclRules) {
    ProblemList list;
    // c_str() supplies the trailing zero byte that DiagnoseText expects, and size() counts
    // embedded zeros, so the zero-byte case passes all 15 bytes.
    DiagnoseText(text.c_str(), text.size(), tclRules, &list);
    return Lines(list);
}

// Puts a CR before each LF, so "a\nb\n" becomes "a\r\nb\r\n".
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A ']' lost on line 2; the '[' on line 6 closes on line 7, its line joined by a backslash.
const std::string kLostBracket =
    "proc a {x} {\n"
    "    set y [string length $x\n"
    "    return $y\n"
    "}\n"
    "proc b {x} {\n"
    "    set z [list $x \\\n"
    "               [string length $x]]\n"
    "}\n";

// what labels a failing case in the test output; expected is the whole rendered output, and it is
// empty when there are no problems.
struct ProblemCase {
    const char* what;
    std::string text;
    bool tclRules;
    std::string expected;
};

// Each fault one error at the place to fix, in the order of the text; the rest in notes. Every
// text gives the same lines with CR LF line ends.
TEST(ListProblemsTest, OneErrorPerFaultAtThePlaceToFix) {
    // The expected lines are in the order of the text, and each error's notes come straight after
    // it.
    const std::vector<ProblemCase> cases = {
        {"a lost ']': the '[' that lost it, not a sound one below", kLostBracket, true,
         "2:11: error: missing close-bracket [bracket-never-closed]\n"},
        {"the same without the Tcl rules: a '[' closed on its backslash-joined line is sound",
         kLostBracket, false, "2:11: error: '[' is never closed [bracket-never-closed]\n"},
        {"an else met as a command: the '}' before it is missing",
         "proc p {} {\n    if {$x} {\n        puts a\n    else {\n        puts b\n    }\n}\n", true,
         "4:5: error: missing '}' before this branch [brace-never-closed]\n"
         "2:13: note: the block it should close opens here\n"
         "1:11: note: the run of '{' still open at the end of the file begins here\n"},
        {"a method inside a method's body, no indentation: that body never closed",
         "oo::class create C {\nmethod a {} {\nreturn 1\n\nmethod b {} {\nreturn 2\n}\n}\n", true,
         "2:13: error: missing close-brace [brace-never-closed]\n"
         "5:1: note: a definition here lies inside it\n"
         "1:20: note: the run of '{' still open at the end of the file begins here\n"},
        {"a command without its body: the '{' is missing at its line end",
         "proc p {l} {\n    foreach x $l\n        puts $x\n    }\n    return\n}\n", true,
         "2:17: error: missing '{' to open the body [brace-without-opener]\n"
         "6:1: note: its '}' is left over here\n"},
        {"a block opened inside an expression: the expression lost its '}'",
         "proc p {} {\n    if {$x > 1 {\n        puts big\n    }\n}\n", true,
         "2:8: error: missing close-brace [brace-never-closed]\n"
         "1:11: note: the run of '{' still open at the end of the file begins here\n"},
        {"a string that runs on to the next line's quote",
         "proc p {} {\n    puts \"abc\n    puts \"x\"\n}\n", true,
         "2:10: error: '\"' is not closed on its line [quote-never-closed]\n"
         "3:11: note: Tcl ends the string at the next '\"' and finds extra characters after "
         "it\n"},
        {"a quote left open inside a '[' on its line: the quote, the '[' in a note",
         "puts [a \"b\n", true,
         "1:9: error: missing \" [quote-never-closed]\n"
         "1:6: note: the '[' around it is left open with it\n"},
        {"a quote that makes a comment's '[' a command: the quote",
         "proc p {} {\n\"## a comment [#1] here\n}\n", true,
         "2:1: error: missing \" [quote-never-closed]\n"
         "2:15: note: a '[' in it is left open with it\n"},
        {"default rules: the quote left alone leaves the fewest strings over line ends, and "
         "the braces it hides balance once it is closed",
         "proc p {} {\n    puts \"a\"\n    puts \"b {\n    puts \"c\" }\n}\n", false,
         "3:10: error: '\"' is never closed [quote-never-closed]\n"},
        {"two faults: two errors, in the order of the text, Tcl's first error joined to its own",
         "if {$x}{\n    puts \"big: [format %d $x\"\n}\n", true,
         "1:8: error: extra characters after close-brace [tcl-syntax]\n"
         "2:16: error: missing close-bracket [bracket-never-closed]\n"
         "2:10: note: the string around it is left open with it\n"},
        {"two openers on one line, one of them lost its closer", "set a {\n  set b { { x\n}\n",
         true,
         "2:11: error: missing close-brace [brace-never-closed]\n"
         "1:7: note: the run of '{' still open at the end of the file begins here\n"},
        {"tabs and spaces: a tab goes to the next multiple of 8",
         "proc p {} {\n    \tif {$x} {\n\t\tputs a\n\tputs b\n}\n", true,
         "2:14: error: missing close-brace [brace-never-closed]\n"
         "1:11: note: the run of '{' still open at the end of the file begins here\n"},
        {"deep nesting, the innermost block open",
         "proc p {} {\n"
         "  if 1 {\n   if 1 {\n    if 1 {\n     if 1 {\n      if 1 {\n       if 1 {\n"
         "        if 1 {\n         if 1 {\n          if 1 {\n           if 1 {\n"
         "            if 1 {\n             puts x\n"
         "           }\n          }\n         }\n        }\n       }\n      }\n     }\n"
         "    }\n   }\n  }\n}\n",
         true,
         "12:18: error: missing close-brace [brace-never-closed]\n"
         "1:11: note: the run of '{' still open at the end of the file begins here\n"},
        {"a text that ends at a zero byte before its end is not checked whole",
         std::string("puts a\n\0puts b\n", 15), true,
         "error: the text ends at a zero byte at offset 7; the last 8 of 15 bytes were not "
         "read\n"},
    };
    // A failure prints the case's what, so each case fails on its own line.
    for (const ProblemCase& c : cases) {
        EXPECT_EQ(Diagnose(c.text, c.tclRules), c.expected) << c.what;
        if (c.text.find('\0') == std::string::npos) {  // its offsets would move
            // A CR added just before each LF moves no line number and no column before it, so the
            // lines must match exactly.
            EXPECT_EQ(Diagnose(WithCrLf(c.text), c.tclRules), c.expected) << c.what << " (CR LF)";
        }
    }
}

// These texts stop at an early zero byte or start with a byte order mark, so only a reason is
// expected, with no problems.
TEST(ListProblemsTest, TextsNotCheckedWhole) {
    // The byte order mark is followed by zero bytes between ASCII letters. The first zero is at
    // offset 3, so 3 bytes are read and 7 of the 10 are not.
    const std::string utf16("\xFF\xFEp\0u\0t\0s\0", 10);
    EXPECT_EQ(Diagnose(utf16, true),
              "error: the text ends at a zero byte at offset 3; the last 7 of 10 bytes were not "
              "read (the file looks like UTF-16: convert it to UTF-8 first, e.g. with iconv)\n");
    // Each letter is padded with three zero bytes. The read stops at offset 1, and all four
    // four-byte groups look padded, so the hint names UTF-32.
    const std::string utf32("p\0\0\0u\0\0\0t\0\0\0s\0\0\0", 16);
    EXPECT_EQ(Diagnose(utf32, false),
              "error: the text ends at a zero byte at offset 1; the last 15 of 16 bytes were not "
              "read (the file looks like UTF-32: convert it to UTF-8 first, e.g. with iconv)\n");
    // There is no zero byte, so the whole text is read, and the reason comes only from the opening
    // byte order mark.
    EXPECT_EQ(Diagnose("\xFE\xFF\x4E\x2D", false),
              "error: the file starts with a UTF-16 byte order mark: convert it to UTF-8 first, "
              "e.g. with iconv\n");
    // A sound text gives an empty string: no reason and no problems.
    EXPECT_EQ(Diagnose("puts ok\n", true), "");
}

}  // namespace
