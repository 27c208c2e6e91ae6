/*
 * Table-driven tests of the string routines. Each helper runs a routine on a fresh buffer and
 * returns the outcome as a std::string, so one table of (what, got, want) rows covers the edge
 * cases and labels any failure. CopyShowable gets its own table, with the limit, the line-end
 * flag, the expected text and the expected count of replaced bytes. A final check shows that null
 * pointers write nothing.
 */
#include "text/strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Copy(const char* src, int maxChars) {
    // The buffer is prefilled so that a call that writes nothing shows up as "untouched"; 16 bytes
    // hold every copy in the table.
    char buffer[16] = "untouched";
    return CopyString(buffer, src, maxChars);
}

std::string Append(const char* src, int maxChars) {
    // The buffer starts with "ab" and has room for every append in the table.
    char buffer[16] = "ab";
    AppendString(buffer, src, maxChars);
    return buffer;
}

std::string AppendAlloc(const char* start, const char* src, int maxChars) {
    char* str = nullptr;
    // The starting text is appended with count 0, which means no limit, so str then holds all of
    // start.
    if (start) AppendStringAlloc(&str, start, 0);
    char* before = str;
    char* result = AppendStringAlloc(&str, src, maxChars);
    // "(null)" marks a null result, and "(not str)" a result that differs from the updated *str.
    std::string text = !result ? "(null)" : result != str ? "(not str)" : str;
    // A null source must leave the block where it was, so a changed pointer is reported as
    // "(moved)".
    if (!src && str != before) text = "(moved)";
    std::free(str);
    return text;
}

struct Case {
    const char* what;
    std::string got;
    std::string want;
};

TEST(StringsTest, EdgeCases) {
    // This buffer is the target of the "copy returns dest" row, which compares the returned
    // pointer with the array.
    char buffer[4] = "xyz";
    // Every got value is computed while the vector is built, before any expectation runs.
    const std::vector<Case> cases = {
        {"copy cut short", Copy("abc", 2), "ab"},
        {"copy of 0 characters", Copy("abc", 0), ""},
        {"copy of a negative count", Copy("abc", -1), ""},
        {"copy of the empty string", Copy("", 5), ""},
        {"copy ends at the source's end", Copy("abc", 10), "abc"},
        {"copy from null leaves dest", Copy(nullptr, 3), "untouched"},
        {"copy to null", CopyString(nullptr, "a", 1) ? "dest" : "null", "null"},
        {"copy returns dest", CopyString(buffer, "q", 1) == buffer ? "dest" : "other", "dest"},
        {"find the first", std::to_string(FindChar("abc", 'a')), "1"},
        {"find the last", std::to_string(FindChar("abc", 'c')), "3"},
        {"find the first of two", std::to_string(FindChar("01234567890.", '0')), "1"},
        {"find a high byte", std::to_string(FindChar("a\xD9", '\xD9')), "2"},
        {"find nothing", std::to_string(FindChar("abc", 'z')), "0"},
        {"find a NUL", std::to_string(FindChar("abc", '\0')), "0"},
        {"find in empty", std::to_string(FindChar("", 'a')), "0"},
        {"find in null", std::to_string(FindChar(nullptr, 'a')), "0"},
        {"append cut short", Append("cde", 2), "abcd"},
        {"append all", Append("cde", 9), "abcde"},
        {"append 0 characters", Append("cde", 0), "ab"},
        {"append a negative count", Append("cde", -3), "ab"},
        {"append null", Append(nullptr, 3), "ab"},
        {"alloc from null str", AppendAlloc(nullptr, "hello", 3), "hel"},
        {"alloc grows, 0 is no limit", AppendAlloc("ab", "cde", 0), "abcde"},
        {"alloc, negative is no limit", AppendAlloc("ab", "cde", -1), "abcde"},
        {"alloc cut short", AppendAlloc("ab", "cde", 1), "abc"},
        {"alloc of the empty string", AppendAlloc(nullptr, "", 0), ""},
        {"alloc of null keeps str", AppendAlloc("ab", nullptr, 2), "ab"},
        {"alloc of null on null", AppendAlloc(nullptr, nullptr, 2), "(null)"},
        {"alloc without an address", AppendStringAlloc(nullptr, "a", 1) ? "str" : "null", "null"},
        {"operator &&", std::to_string(IsOperatorChar("&&")), "1"},
        {"operator |x", std::to_string(IsOperatorChar("|x")), "1"},
        {"operator =", std::to_string(IsOperatorChar("=")), "1"},
        {"operator a+", std::to_string(IsOperatorChar("a+")), "0"},
        {"operator ;", std::to_string(IsOperatorChar(";")), "0"},
        {"operator empty", std::to_string(IsOperatorChar("")), "0"},
        {"operator null", std::to_string(IsOperatorChar(nullptr)), "0"},
    };
    // The label names the failing row, since all rows share this one expectation.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(CopyShowableTest, BytesATerminalActsOnBecomeQuestionMarks) {
    // In "overlong and surrogate", C0 and ED do not start valid sequences there, so each passes
    // unchanged and only the lone 0x9B and 0x80 become '?'. In "other invalid bytes pass", FF and
    // the C3 before '(' are not C1 bytes, so they stay.
    const struct {
        const char* what;
        const char* src;
        int maxChars;
        bool keepLineEnds;
        const char* shown;
        int replaced;
    } cases[] = {
        {"plain text", "a b.tcl", -1, false, "a b.tcl", 0},
        {"escape and bell", "evil\x1b]0;PWNED\a\x1b[2J.tcl", -1, false, "evil?]0;PWNED??[2J.tcl",
         3},
        {"tab kept, line ends shown", "a\tb\nc\rd", -1, false, "a\tb?c?d", 2},
        {"line ends kept when asked", "a\nb\r\n", -1, true, "a\nb\r\n", 0},
        {"other C0 and DEL", "\x01\x08\x0c\x7f", -1, true, "????", 4},
        {"UTF-8 letters", "\xc3\xbc\xe2\x82\xac\xf0\x9f\x98\x80", -1, false,
         "\xc3\xbc\xe2\x82\xac\xf0\x9f\x98\x80", 0},
        {"lone C1 bytes",
         "a\x9b"
         "2J\x85",
         -1, false, "a?2J?", 2},
        {"C1 written in UTF-8",
         "\xc2\x9b"
         "2J\xc2\xa0",
         -1, false, "??2J\xc2\xa0", 2},
        {"other invalid bytes pass", "\xff\xc3(\xa0", -1, false, "\xff\xc3(\xa0", 0},
        {"overlong and surrogate", "\xc0\x9b\xed\xa0\x80", -1, false, "\xc0?\xed\xa0?", 2},
        {"cut short", "ab\x1b[2Jcd", 4, false, "ab?[", 1},
        {"a character cut by the limit", "\xe2\x80\x9bx", 2, false, "\xe2?", 1},
        {"empty", "", -1, false, "", 0},
    };
    for (const auto& c : cases) {
        // 64 bytes hold every source plus its terminator.
        char dest[64];
        EXPECT_EQ(CopyShowable(dest, c.src, c.maxChars, c.keepLineEnds), c.replaced) << c.what;
        EXPECT_EQ(std::string(dest), c.shown) << c.what;
    }
    char dest[4] = "xyz";
    // A null source writes nothing, not even a terminator, so dest still reads "xyz" afterwards.
    EXPECT_EQ(CopyShowable(dest, nullptr, -1, false), 0);
    EXPECT_EQ(CopyShowable(nullptr, "a", -1, false), 0);
    EXPECT_EQ(std::string(dest), "xyz");
}

}  // namespace
