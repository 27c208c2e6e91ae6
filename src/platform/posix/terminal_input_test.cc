/*
 * Checks TakeCursorReport on byte runs that mix a cursor report with keys. The report's 1-based
 * numbers come out and the bytes around it close up, while incomplete, empty or over-long reports
 * leave buffer and outputs untouched.
 */
#include "platform/posix/terminal_input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TakeCursorReportTest, TakesTheReportAndKeepsTheKeysAroundIt) {
    // rest is the buffer after the call; column and row stay at their starting 0 when nothing is
    // found.
    const struct {
        std::string bytes;
        bool found;
        int column;
        int row;
        std::string rest;
    } cases[] = {
        {"\x1b[5;10R", true, 10, 5, ""},
        {"ab\x1b[12;40Rcd", true, 40, 12, "abcd"},
        {"\x1b[A\x1b[3;4R\x1b[B", true, 4, 3, "\x1b[A\x1b[B"},  // arrow keys stay
        {"x\x1b[1;1R\x1b[2;2R", true, 1, 1, "x\x1b[2;2R"},
        {"\x1b[5;10", false, 0, 0, "\x1b[5;10"},  // not all there yet
        {"\x1b[;10R", false, 0, 0, "\x1b[;10R"},
        {"\x1b[123456;1R", false, 0, 0, "\x1b[123456;1R"},
        {"\x1b\x1b[7;8R", true, 8, 7, "\x1b"},  // Esc pressed just before
    };
    for (const auto& c : cases) {
        unsigned char bytes[64];
        std::size_t length = c.bytes.size();
        c.bytes.copy(reinterpret_cast<char*>(bytes), length);
        int column = 0;
        int row = 0;
        // The six-digit row fails because ReadNumber stops after five digits, and the next byte,
        // '6', is not ';'.
        EXPECT_EQ(terminal_input::TakeCursorReport(bytes, &length, &column, &row), c.found);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), length), c.rest);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
}

}  // namespace
