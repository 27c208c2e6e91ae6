/*
 * Tests the bracket parity scan in two ways. A table of texts with the field values they must give
 * is checked through ScanText, along with null arguments and the captured trace output. Each
 * available vector path is also compared field by field against the plain scan. Random texts are
 * copied to random offsets inside a buffer filled with bytes that would change the counts, so
 * reading past the text's zero byte shows up as a difference. Texts are also placed right after
 * and right before inaccessible pages, so reading outside the text's pages faults.
 */
#include "parity/scanner.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "parity/scan_paths.h"

#include "support/capture.h"
#include "support/fake_platform.h"

namespace {

// One field to check: a member pointer into ParityStats, its name for the failure message, and the
// value it must hold.
struct Expected {
    std::int32_t ParityStats::*field;
    const char* name;
    std::int32_t value;
};
// Expands to two initializers, the member pointer and its name as a string, so it fills the first
// two members of both Expected and Field.
#define FIELD(f) &ParityStats::f, #f

struct ScanCase {
    const char* what;
    std::string text;
    std::vector<Expected> expected;
};

// ScanText always takes FastestScanPath, and default options have every trace switch at zero and
// no observer, so these cases run on the fastest vector path when the CPU has one. Stats needs no
// clearing here because ScanText clears it before scanning.
ParityStats Scan(const std::string& text, ScanOptions options = {}) {
    ParityStats stats;
    ScanText(text.c_str(), &options, &stats);
    return stats;
}

TEST(ScanTextTest, CountsAsTheRulesSay) {
    // A case pins only the fields it lists. For example, in "\\\"\"[" the escaped quote counts 1,
    // the quote right after it is skipped, and '[' still counts: quoteCount 1 and squareOpen 1.
    const std::vector<ScanCase> cases = {
        {"letter and LF", "a\n", {{FIELD(lineCount), 2}, {FIELD(lfCount), 1}, {FIELD(crCount), 0}}},
        {"letter and CR LF",
         "a\r\n",
         {{FIELD(lineCount), 2}, {FIELD(crCount), 1}, {FIELD(lfCount), 1}}},
        {"lone CR starts no line",
         "a\rb",
         {{FIELD(lineCount), 1}, {FIELD(crCount), 1}, {FIELD(lfCount), 0}}},
        {"string across a CR LF",
         "\"a\r\nb\"\r\n",
         {{FIELD(crCount), 1}, {FIELD(lfCount), 2}, {FIELD(lineCount), 3}}},
        {"bracket in a string", "\"[\" [", {{FIELD(squareOpen), 1}, {FIELD(quoteCount), 2}}},
        {"escaped quote inside a string",
         "\"a\\\"b\" [",
         {{FIELD(quoteCount), 2}, {FIELD(squareOpen), 1}}},
        {"escaped quote opens nothing", "\\\"[", {{FIELD(quoteCount), 1}, {FIELD(squareOpen), 1}}},
        {"quote after an escaped quote",
         "\\\"\"[",
         {{FIELD(quoteCount), 1}, {FIELD(squareOpen), 1}}},
        {"escaped quote at the end", "\\\"", {{FIELD(quoteCount), 1}}},
        {"unclosed quote hides the rest",
         "\"abc [ { ( < # /*\n",
         {{FIELD(quoteCount), 1},
          {FIELD(squareOpen), 0},
          {FIELD(curlyOpen), 0},
          {FIELD(angleOpen), 0},
          {FIELD(hashComments), 0},
          {FIELD(blockComments), 0},
          {FIELD(lineCount), 2}}},
        {"empty string", "\"\"[", {{FIELD(quoteCount), 2}, {FIELD(squareOpen), 1}}},
        {"block comment hides a bracket",
         "/* [ */",
         {{FIELD(blockComments), 1}, {FIELD(squareOpen), 0}}},
        {"block comments do not nest",
         "/* /* */ [",
         {{FIELD(blockComments), 1}, {FIELD(squareOpen), 1}}},
        {"/*/ does not close", "/*/ [", {{FIELD(blockComments), 1}, {FIELD(squareOpen), 0}}},
        {"*/ outside a comment", "*/ [", {{FIELD(blockComments), 0}, {FIELD(squareOpen), 1}}},
        {"string inside a block comment",
         "/* \" */ [ \" */ [",
         {{FIELD(quoteCount), 2}, {FIELD(blockComments), 1}, {FIELD(squareOpen), 1}}},
        {"line ends inside a block comment",
         "/*\r\n\r\n*/",
         {{FIELD(crCount), 2}, {FIELD(lfCount), 2}, {FIELD(lineCount), 3}}},
        {"hash inside a word", "a#b [", {{FIELD(hashComments), 1}, {FIELD(squareOpen), 0}}},
        {"hash in a string", "\"#\" [", {{FIELD(hashComments), 0}, {FIELD(squareOpen), 1}}},
        {"hash in a block comment",
         "/* # */ [",
         {{FIELD(hashComments), 0}, {FIELD(squareOpen), 1}}},
        {"hash comment ends at CR",
         "# a [\r\n[",
         {{FIELD(hashComments), 1},
          {FIELD(crCount), 1},
          {FIELD(squareOpen), 1},
          {FIELD(lineCount), 2}}},
        {"hash comment at the end", "x # [", {{FIELD(hashComments), 1}, {FIELD(squareOpen), 0}}},
        {"hash comment hides quotes and comments",
         "# \" /*\n[",
         {{FIELD(quoteCount), 0}, {FIELD(blockComments), 0}, {FIELD(squareOpen), 1}}},
        {"arrows and shifts",
         "-> <<",
         {{FIELD(angleOpen), 2}, {FIELD(angleClose), 1}, {FIELD(angleBalance), 1}}},
        {"zero byte ends the text",
         std::string("[\0[", 3),
         {{FIELD(squareOpen), 1}, {FIELD(textLength), 1}}},
        {"first byte zero", std::string("\0[", 2), {{FIELD(squareOpen), 0}, {FIELD(lineCount), 1}}},
        {"high bytes mean nothing",
         "\x80\xff[\xc3\xa9]",
         {{FIELD(squareOpen), 1}, {FIELD(squareClose), 1}}},
        {"kinds are followed independently",
         "[ ( ] )",
         {{FIELD(squareDepth), 0},
          {FIELD(curvedDepth), 0},
          {FIELD(squareBalancedLine), 1},
          {FIELD(curvedBalancedLine), 1}}},
        {"closed pair",
         "\n\n[\n\n]",
         {{FIELD(lastSquareOpenLine), 0},
          {FIELD(lastSquareCloseLine), 5},
          {FIELD(squareBalancedLine), 5}}},
        {"open bracket",
         "\n\n\n\n\n\n[",
         {{FIELD(lastSquareOpenLine), 7},
          {FIELD(squareDepth), 1},
          {FIELD(squareRunStartLine), 7},
          {FIELD(squareFirstSurplusLine), 0}}},
        {"closer without opener",
         "}\n{",
         {{FIELD(curlyDepth), 0},
          {FIELD(curlyClose), 1},
          {FIELD(curlyFirstSurplusLine), 1},
          {FIELD(curlyBalancedLine), 0}}},
        {"open run starts at depth 0",
         "()\n(\n(\n)",
         {{FIELD(curvedDepth), 1}, {FIELD(curvedRunStartLine), 2}}},
        {"first surplus closer is kept",
         "]\n[]\n]]",
         {{FIELD(squareDepth), -3}, {FIELD(squareFirstSurplusLine), 1}}},
        {"curly and angle counts",
         "{<}>>",
         {{FIELD(curlyOpen), 1},
          {FIELD(curlyClose), 1},
          {FIELD(angleOpen), 1},
          {FIELD(angleClose), 2},
          {FIELD(angleBalance), -1}}},
    };
    // Scan clears and refills stats for each text, so no case depends on the one before it.
    for (const ScanCase& c : cases) {
        ParityStats stats = Scan(c.text);
        // The field name is added to the message because several fields share one text.
        for (const Expected& e : c.expected)
            EXPECT_EQ(stats.*e.field, e.value) << c.what << ": " << e.name;
    }
}

// A null stats makes ScanTextOn return before doing anything. A null text returns after the
// clearing, which leaves lineCount at 1 and every other field at 0.
TEST(ScanTextTest, NullArgumentsDoNothing) {
    ScanText("[", nullptr, nullptr);
    ParityStats stats;
    ScanText(nullptr, nullptr, &stats);
    EXPECT_EQ(stats.lineCount, 1);
    EXPECT_EQ(stats.squareOpen, 0);
}

struct TraceCase {
    const char* what;
    std::string text;
    ScanOptions options;
    std::vector<ColourRun> output;
};

// The quoted excerpt is 30 bytes, padded with spaces when the text is shorter. "[[]]" plus 26
// spaces makes 30, and a longer text is cut to '(' plus 29 'x'. With a trace switch set,
// ScanTextOn sends the scan along the plain path, the only one that prints.
TEST(ScanTextTest, TracesRootLevelRunsInColour) {
    // pad28.substr(1) gives 27 spaces, which with "[{(" makes the 30-byte excerpt.
    const std::string pad28(28, ' ');
    const std::vector<TraceCase> cases = {
        {"nested squares",
         "[[]]",
         {0, 0, 1},
         {{14,
           "TRACE: Start square bracket parity at line 1 '[[]]" + std::string(26, ' ') + "'\r\n"},
          {7,
           "TRACE: End square bracket parity at line 1\r\n"
           "TRACE: End square bracket parity at line 1\r\n"}}},
        {"nested curlies end once",
         "{{}}",
         {1, 0, 0},
         {{14, "TRACE: Start curly brace parity at line 1 '{{}}" + std::string(26, ' ') + "'\r\n"},
          {7, "TRACE: End curly brace parity at line 1\r\n"}}},
        {"surplus closer first",
         "][",
         {0, 0, 1},
         {{7, "TRACE: End square bracket parity at line 1\r\n"}}},
        {"curved in magenta, excerpt runs over line ends",
         "x\n(a\r\nb)",
         {0, 1, 0},
         {{13, "TRACE: Start curved bracket parity at line 2 '(a\r\nb)" + std::string(24, ' ') +
                   "'\r\n"},
          {7, "TRACE: End curved bracket parity at line 3\r\n"}}},
        {"excerpt cut at 30 bytes",
         "(" + std::string(40, 'x') + ")",
         {0, 1, 0},
         {{13, "TRACE: Start curved bracket parity at line 1 '(" + std::string(29, 'x') + "'\r\n"},
          {7, "TRACE: End curved bracket parity at line 1\r\n"}}},
        {"only the traced kind",
         "[{(",
         {0, 0, 1},
         {{14, "TRACE: Start square bracket parity at line 1 '[{(" + pad28.substr(1) + "'\r\n"}}},
        {"no trace without a switch", "[{()}]", {0, 0, 0}, {}},
    };
    for (const TraceCase& c : cases) {
        fake::Reset();
        std::string text;
        {
            // The output is read inside this scope, before the capture ends.
            StdoutCapture capture;
            Scan(c.text, c.options);
            text = capture.Text();
        }
        EXPECT_EQ(ColourRuns(text), c.output) << c.what;
    }
}

// A field name without an expected value, for comparing every field of two scans.
struct Field {
    std::int32_t ParityStats::*field;
    const char* name;
};

// Every ParityStats field in declaration order. A field added to ParityStats must be added here
// too, or the vector paths are never compared on it.
const std::vector<Field>& AllFields() {
    static const std::vector<Field> fields = {
        {FIELD(squareOpen)},
        {FIELD(squareClose)},
        {FIELD(squareDepth)},
        {FIELD(lastSquareOpenLine)},
        {FIELD(lastSquareCloseLine)},
        {FIELD(squareBalancedLine)},
        {FIELD(curlyOpen)},
        {FIELD(curlyClose)},
        {FIELD(curlyDepth)},
        {FIELD(lastCurlyOpenLine)},
        {FIELD(lastCurlyCloseLine)},
        {FIELD(curlyBalancedLine)},
        {FIELD(curvedOpen)},
        {FIELD(curvedClose)},
        {FIELD(curvedDepth)},
        {FIELD(lastCurvedOpenLine)},
        {FIELD(lastCurvedCloseLine)},
        {FIELD(curvedBalancedLine)},
        {FIELD(angleOpen)},
        {FIELD(angleClose)},
        {FIELD(angleBalance)},
        {FIELD(quoteCount)},
        {FIELD(crCount)},
        {FIELD(lfCount)},
        {FIELD(blockComments)},
        {FIELD(hashComments)},
        {FIELD(lineCount)},
        {FIELD(squareRunStartLine)},
        {FIELD(squareFirstSurplusLine)},
        {FIELD(curlyRunStartLine)},
        {FIELD(curlyFirstSurplusLine)},
        {FIELD(curvedRunStartLine)},
        {FIELD(curvedFirstSurplusLine)},
        {FIELD(textLength)},
    };
    return fields;
}

// Only the paths this build and CPU can take. Where none is available, the vector tests loop over
// nothing and pass.
std::vector<ScanPath> VectorPaths() {
    std::vector<ScanPath> paths;
    for (ScanPath path : {ScanPath::kSse2, ScanPath::kAvx2, ScanPath::kAvx512})
        if (ScanPathAvailable(path)) paths.push_back(path);
    return paths;
}

const char* PathName(ScanPath path) {
    return path == ScanPath::kAvx512 ? "AVX-512"
           : path == ScanPath::kAvx2 ? "AVX2"
           : path == ScanPath::kSse2 ? "SSE2"
                                     : "plain";
}

// Prints a text with every byte outside printable ASCII, and every backslash and quote, as \xNN,
// so "\r\n" shows as "\x0d\x0a" and a failing text can be pasted back into a test.
std::string Shown(const std::string& text) {
    std::string shown = "\"";
    for (unsigned char c : text) {
        if (c >= 32 && c < 127 && c != '\\' && c != '"') {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    return shown + "\"";
}

// Compares every field of the path's result with the plain scan's; false on the first text
// that differs, after saying where.
bool SameAsPlain(ScanPath path, const char* text, const std::string& original) {
    // Null options leave every trace switch off, so neither scan prints and the path given is the
    // one taken.
    ParityStats expected, actual;
    ScanTextOn(ScanPath::kPlain, text, nullptr, &expected);
    ScanTextOn(path, text, nullptr, &actual);
    bool same = true;
    for (const Field& f : AllFields())
        if (expected.*f.field != actual.*f.field) {
            ADD_FAILURE() << PathName(path) << ", " << f.name << ": " << actual.*f.field
                          << ", plain scan " << expected.*f.field << ", text " << Shown(original);
            same = false;
        }
    return same;
}

// The text at a random offset from a 64-byte boundary, among bytes that would count if the
// scan strayed into them, scanned along the path and compared with the plain scan.
bool SameAsPlainAtRandomOffset(ScanPath path, const std::string& text, std::mt19937& random) {
    // 2560 bytes aligned to 64. The longest text comes from the dense test: under 2400 bytes plus
    // one run of at most 40 and a newline, 2441 in all. With its zero byte at offset 63 it still
    // ends at byte 2505, inside the buffer.
    alignas(64) static char buffer[64 * 40];
    const std::size_t offset = random() % 64;
    // The buffer is refilled on every call, so bytes left by the previous text never stand after
    // the new one. The eight filler bytes each change some count if a scan reads them.
    for (std::size_t i = 0; i < sizeof buffer; ++i) buffer[i] = "/*\"#[\\\r\n"[i % 8];
    // The terminating zero is copied too. A zero inserted inside the text ends it earlier for both
    // scans alike.
    std::memcpy(buffer + offset, text.c_str(), text.size() + 1);
    return SameAsPlain(path, buffer + offset, text);
}

// Random texts made mostly of the bytes that matter, placed at every offset from a 64-byte
// boundary so that each pair ("\r\n", "\\\"", "/*", "*/", "\"\"") also falls across blocks.
TEST(ScanPathsTest, VectorPathsCountAsThePlainScan) {
    // The first 17 pieces hold no '/' or '*'.
    static const char kPieces[][3] = {"\"",   "\\",   "\r", "\n", "#",  "[",  "]",    "{",
                                      "}",    "(",    ")",  "<",  ">",  "a",  " ",    "\r\n",
                                      "\\\"", "\xe9", "/",  "*",  "/*", "*/", "\"\"", "\\\\"};
    // A fixed seed makes every run generate the same texts, so a failure repeats.
    std::mt19937 random(20240305);
    for (ScanPath path : VectorPaths()) {
        for (int round = 0; round < 12000; ++round) {
            std::string text;
            // Every tenth round allows up to 399 bytes, which spans several 64-byte blocks. Other
            // rounds allow up to 139.
            const std::size_t length = random() % (round % 10 == 0 ? 400 : 140);
            // Every other text has no block comments, the common case.
            const std::size_t pieces = round % 2 ? sizeof kPieces / sizeof kPieces[0] : 17;
            while (text.size() < length) {
                const char* piece = kPieces[random() % pieces];
                text += piece;
                // About one piece in 300 is followed by a zero byte, which cuts off everything
                // after it.
                if (random() % 300 == 0) text += '\0';  // the text ends there
            }
            // Stops at the first text that differs, so one fault does not flood the output with
            // failures.
            if (!SameAsPlainAtRandomOffset(path, text, random)) return;
        }
    }
}

// Texts dense with brackets, in runs: many of one kind in a block, depths that cross 0 many
// times in one block, or that stay far from 0 for blocks on end and come back.
TEST(ScanPathsTest, VectorPathsFollowDenseBrackets) {
    static const char kBrackets[] = "[]{}()";
    std::mt19937 random(20261213);
    for (ScanPath path : VectorPaths()) {
        for (int round = 0; round < 4000; ++round) {
            std::string text;
            // Every fourth round allows up to 2399 bytes, so a depth can stay away from 0 for
            // dozens of blocks.
            const std::size_t length = random() % (round % 4 == 0 ? 2400 : 300);
            while (text.size() < length) {
                const int kind = random() % 3;
                // 2 * kind selects the pair, and random() % 2 picks its opener or its closer.
                const char bracket = kBrackets[2 * kind + random() % 2];
                // Runs are 1 to 40 brackets long on every third round and 1 to 6 otherwise. Long
                // runs of one closer push the depth well below 0.
                text.append(random() % (round % 3 == 0 ? 40 : 6) + 1, bracket);
                // A quarter of the runs are followed by a line feed or a letter, which moves line
                // numbers and splits runs.
                if (random() % 4 == 0) text += random() % 2 ? '\n' : 'a';
            }
            if (!SameAsPlainAtRandomOffset(path, text, random)) return;
        }
    }
}

// The blocks never reach past the page that holds the first or the last byte of the text.
TEST(ScanPathsTest, VectorPathsStayWithinTheTextsPages) {
    const long page = sysconf(_SC_PAGESIZE);
    // Three pages are mapped. The first and last are made inaccessible, so any read outside the
    // middle page faults instead of passing silently.
    char* pages = static_cast<char*>(
        mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages, page, PROT_NONE), 0);
    ASSERT_EQ(mprotect(pages + 2 * page, page, PROT_NONE), 0);
    char* first = pages + page;
    const std::string text = "[{(\"a\"/* */ # x\r\n<>)}]";
    for (ScanPath path : VectorPaths()) {
        // Here the text starts at the first byte of the middle page, so any read before it faults.
        std::memcpy(first, text.c_str(), text.size() + 1);  // at the start of the page
        EXPECT_TRUE(SameAsPlain(path, first, text));
        // Here the text sits at the page's end, with its zero byte as the page's last byte, so any
        // read past it faults.
        char* end = first + page - text.size() - 1;  // its zero byte ends the page
        std::memcpy(end, text.c_str(), text.size() + 1);
        EXPECT_TRUE(SameAsPlain(path, end, text));
    }
    // The mapping is released only after every path has been checked; an assertion failure above
    // returns before this line.
    munmap(pages, 3 * page);
}

}  // namespace
