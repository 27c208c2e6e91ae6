/*
 * Tests the geometry queries and cursor moves against the fake screen. It covers the fallbacks for
 * unreadable output, the 8-bit cuts in ConsoleState, which calls open the console, the 1-based
 * cursor conversion and the clear of the whole buffer.
 */
#include "console/geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "console/console.h"
#include "support/fake_platform.h"
#include "support/fresh_process.h"

namespace {

// A file fails the screen read just as the invalid and null handles do. GetConsoleState must leave
// the 0xAB pattern untouched, any cursor move must fail, and geometry never shows a notice.
TEST(GeometryTest, UnreadableOutputGivesTheFallbacksAndNoEffect) {
    const struct {
        const char* what;
        platform::Handle fetched;
        bool terminal;
    } cases[] = {
        {"file", 1, false},
        {"invalid handle", platform::kInvalidHandle, true},
        {"null handle", platform::kNoHandle, true},
    };
    for (const auto& c : cases) {
        NewProcess();
        fake::state.standardOutput = c.fetched;
        fake::state.terminal = c.terminal;
        EXPECT_EQ(ScreenWidth(), 80) << c.what;
        EXPECT_EQ(BufferWidth(), 80) << c.what;
        EXPECT_EQ(ScreenHeight(), 24) << c.what;
        EXPECT_EQ(CursorColumn(), 0) << c.what;
        EXPECT_EQ(CursorRow(), 0) << c.what;
        ConsoleState state;
        std::memset(&state, 0xAB, sizeof state);
        EXPECT_EQ(GetConsoleState(&state), 0) << c.what;
        for (std::size_t i = 0; i < sizeof state; ++i)
            EXPECT_EQ(reinterpret_cast<unsigned char*>(&state)[i], 0xAB) << c.what;
        ClearScreen(' ');
        GotoXY(3, 3);
        EXPECT_TRUE(fake::state.fills.empty()) << c.what;
        for (const auto& move : fake::state.cursorMoves) EXPECT_FALSE(move.done) << c.what;
        EXPECT_TRUE(fake::state.notices.empty()) << c.what;
    }
}

// Buffer 300 by 2000, window columns 0 to 299 and rows 1700 to 1749, cursor at 255,1720. Each
// field keeps its low byte: 1700 becomes 164, width 300 becomes 44, attribute 0x1F4 becomes 0xF4,
// and cursor column 256 becomes 0.
TEST(GeometryTest, StateCutsEveryFieldToEightBits) {
    fake::state.screen = {300, 2000, {255, 1720}, 0x1F4, 0, 1700, 299, 1749};
    EXPECT_EQ(ScreenWidth(), 300);
    EXPECT_EQ(BufferWidth(), 300);
    EXPECT_EQ(ScreenHeight(), 50);
    EXPECT_EQ(CursorColumn(), 256);
    EXPECT_EQ(CursorRow(), 1721);
    ConsoleState state = {};
    ASSERT_EQ(GetConsoleState(&state), 1);
    const unsigned char expected[11] = {0,   1700 & 0xFF, 299 & 0xFF, 1749 & 0xFF, 0xF4,       0,
                                        255, 50,          44,         0,           1721 & 0xFF};
    EXPECT_EQ(std::memcmp(&state, expected, sizeof expected), 0);
    EXPECT_EQ(state.screenWidth, 44);
    EXPECT_EQ(state.cursorColumn, 0);
}

// After SetTextColour caches a handle, ScreenWidth no longer opens the console, but
// GetConsoleState does once, since consoleOpen is still 0. A cached invalid handle stops width and
// height from retrying, while each GetConsoleState retries.
TEST(GeometryTest, OnlyTheRightQueriesOpenTheConsole) {
    EXPECT_EQ(GetConsoleState(nullptr), 0);
    ClearScreen(' ');
    CursorColumn();
    GotoXY(2, 2);
    EXPECT_EQ(fake::state.allocations, 0);
    EXPECT_EQ(consoleOutput, platform::kNoHandle);

    SetTextColour(7);  // fills the handle without opening
    ScreenWidth();
    EXPECT_EQ(fake::state.allocations, 0);
    ConsoleState state = {};
    EXPECT_EQ(GetConsoleState(&state), 1);
    GetConsoleState(&state);
    EXPECT_EQ(fake::state.allocations, 1);
    EXPECT_EQ(consoleOpen, 1);

    NewProcess();
    fake::state.standardOutput = platform::kInvalidHandle;
    ScreenWidth();
    ScreenHeight();
    EXPECT_EQ(fake::state.allocations, 1);  // the invalid handle stays cached
    GetConsoleState(&state);
    GetConsoleState(&state);
    EXPECT_EQ(fake::state.allocations, 3);  // but every state read tries again
}

// There is no upper clamp: 65539 becomes 65538 after the shift, and only its low 16 bits, 2, reach
// the platform.
TEST(GeometryTest, GotoXYCountsFromOneAndClampsOnlyBelow) {
    const struct {
        int column;
        int row;
        std::int16_t platformColumn;
        std::int16_t platformRow;
    } cases[] = {
        {0, 0, 0, 0}, {1, 1, 0, 0},     {-5, 1, 0, 0},        {INT_MIN, INT_MIN, 0, 0},
        {3, 2, 2, 1}, {80, 25, 79, 24}, {65536 + 3, 2, 2, 1},  // each coordinate cut to 16 bits
    };
    consoleOutput = 1;
    for (const auto& c : cases) {
        GotoXY(c.column, c.row);
        ASSERT_FALSE(fake::state.cursorMoves.empty());
        const auto& move = fake::state.cursorMoves.back();
        EXPECT_EQ(move.position.column, c.platformColumn) << c.column;
        EXPECT_EQ(move.position.row, c.platformRow) << c.row;
        EXPECT_TRUE(move.done);
        EXPECT_EQ(CursorColumn(), c.platformColumn + 1);
        EXPECT_EQ(CursorRow(), c.platformRow + 1);
    }
}

// Cells outside the fake's buffer and moves the fake refuses leave the cursor at 10,4. With an
// invalid handle the platform is not asked at all.
TEST(GeometryTest, RefusedMovesLeaveTheCursor) {
    consoleOutput = 1;
    GotoXY(10, 4);
    GotoXY(81, 1);  // outside the buffer
    GotoXY(1, 26);
    fake::state.refuseCursorMoves = true;
    GotoXY(2, 2);
    EXPECT_EQ(CursorColumn(), 10);
    EXPECT_EQ(CursorRow(), 4);

    consoleOutput = platform::kInvalidHandle;
    std::size_t asked = fake::state.cursorMoves.size();
    GotoXY(2, 2);
    EXPECT_EQ(fake::state.cursorMoves.size(), asked);  // not even asked
}

// The count covers the whole buffer, 80 by 300 or 24000 cells, although the window shows only rows
// 200 to 224. The fill uses the current attribute and sets no colour.
TEST(GeometryTest, ClearScreenFillsTheWholeBufferAndHomesTheCursor) {
    fake::state.screen = {80, 300, {5, 210}, 0x1E, 0, 200, 79, 224};
    consoleOutput = 1;
    ClearScreen(' ');
    ASSERT_EQ(fake::state.fills.size(), 1u);
    const auto& fill = fake::state.fills[0];
    EXPECT_EQ(fill.character, ' ');
    EXPECT_EQ(fill.attribute, 0x1Eu);
    EXPECT_EQ(fill.count, 80u * 300u);
    EXPECT_EQ(fill.start.column, 0);
    EXPECT_EQ(fill.start.row, 0);
    ASSERT_EQ(fake::state.cursorMoves.size(), 1u);
    EXPECT_EQ(fake::state.cursorMoves[0].position.row, 0);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_TRUE(fake::state.attributeChanges.empty());  // the colour is the caller's
}

}  // namespace
