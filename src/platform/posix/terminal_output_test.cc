/*
 * Checks terminal_output::Track, which follows where the cursor ends up after given bytes are
 * written to a terminal of a set size. Each case starts a fresh CursorTrack on a 20-by-5 window
 * with LF treated as CR LF, feeds it one buffer, and compares the column and row it reaches and
 * whether both are known. A final pair of calls shows that a half-read sequence carries over to
 * the next write and that LF alone keeps the column.
 */
#include "platform/posix/terminal_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CursorTrackTest, FollowsTheCursorAsATerminalMovesIt) {
    const struct {
        const char* what;
        // The save and restore literal is split after each \x1b, because "\x1b7" would be read as
        // a single hex escape and swallow the 7 or 8.
        std::string bytes;
        int column;
        int row;
        // False when the bytes leave either coordinate unknown; for example, "abc\r" pins the
        // column to 0 but the row stays unknown.
        bool known;
    } cases[] = {
        {"nothing written tells nothing", "", 0, 0, false},
        {"CR tells the column only", "abc\r", 0, 0, false},
        {"a move", "\x1b[5;10H", 9, 4, true},
        {"a move to the home cell", "\x1b[H", 0, 0, true},
        {"a move outside the window stops at its edge", "\x1b[99;99H", 19, 4, true},
        {"text", "\x1b[HHello", 5, 0, true},
        {"CR LF", "\x1b[Hab\r\ncd", 2, 1, true},
        {"LF returns too (ONLCR)", "\x1b[Hab\ncd", 2, 1, true},
        {"the last row scrolls", "\x1b[5;1Hx\r\ny\r\n", 0, 4, true},
        {"a full row waits to wrap", "\x1b[H01234567890123456789", 19, 0, true},
        {"the next character wraps", "\x1b[H01234567890123456789x", 1, 1, true},
        {"CR ends the wait", "\x1b[H01234567890123456789\r\n", 0, 1, true},
        {"tab stops", "\x1b[Ha\tb", 9, 0, true},
        {"backspace", "\x1b[Hab\b", 1, 0, true},
        {"colours, erasing and reports move nothing", "\x1b[H\x1b[0;97;44mab\x1b[2J\x1b[K\x1b[6n",
         2, 0, true},
        {"titles move nothing", "\x1b[Ha\x1b]0;x\ay\x1b]2;z\x1b\\b\x1b[22;0t", 3, 0, true},
        {"save and restore",
         "\x1b[2;3H\x1b"
         "7\x1b[5;5Hxx\x1b"
         "8",
         2, 1, true},
        {"relative moves", "\x1b[3;3H\x1b[A\x1b[2C\x1b[B\x1b[D", 3, 2, true},
        {"Latin letters take a column", "\x1b[H\xc3\xa9t\xc3\xa9", 3, 0, true},
        {"a wide character is not followed", "\x1b[H\xe4\xb8\xad", 1, 0, false},
        {"an unknown sequence is not followed", "\x1b[H\x1b[?1049h", 0, 0, false},
        {"an unknown control is not followed", "\x1b[Ha\x0e", 1, 0, false},
        {"a sequence split across writes", "\x1b[3;", 0, 0, false},
    };
    for (const auto& c : cases) {
        terminal_output::CursorTrack track;
        // The window is 20 columns by 5 rows, so the one-based "\x1b[5;10H" becomes column 9, row
        // 4, and "\x1b[99;99H" stops at column 19, row 4.
        terminal_output::Track(&track, c.bytes.data(), c.bytes.size(), 20, 5, true);
        EXPECT_EQ(track.column, c.column) << c.what;
        EXPECT_EQ(track.row, c.row) << c.what;
        // Both flags must hold, so a CR that fixes only the column still counts as unknown.
        EXPECT_EQ(track.columnKnown && track.rowKnown, c.known) << c.what;
    }
    // A sequence split across writes goes on where it stopped; LF without ONLCR keeps the column.
    terminal_output::CursorTrack track;
    // Cursor position 3; goes one-based to row 2 once the next write finishes it with "4H", so
    // "ab" leaves column 5 and the plain LF moves to row 3 without going back to column 0.
    terminal_output::Track(&track, "\x1b[3;", 4, 20, 5, false);
    terminal_output::Track(&track, "4Hab\n", 5, 20, 5, false);
    EXPECT_EQ(track.column, 5);
    EXPECT_EQ(track.row, 3);
    EXPECT_TRUE(track.columnKnown && track.rowKnown);
}

}  // namespace
