// Screen geometry and the cursor of the console behind consoleOutput. Cursor positions here
// are 1-based; queries that cannot be answered give fixed fallbacks, never an error.
#pragma once

#include <cstdint>

// The window, colour and cursor at once, each cut to its low 8 bits. Window edges are 0-based
// buffer cells, the cursor 1-based.
struct ConsoleState {
    std::uint8_t windowLeft;
    std::uint8_t windowTop;
    std::uint8_t windowRight;
    std::uint8_t windowBottom;
    std::uint8_t attribute;
    std::uint8_t alwaysZero;
    std::uint8_t always255;
    std::uint8_t screenHeight;
    std::uint8_t screenWidth;
    std::uint8_t cursorColumn;
    std::uint8_t cursorRow;
};
static_assert(sizeof(ConsoleState) == 11, "the record is 11 bytes");

// Fills the whole buffer with the character in the current colour and puts the cursor in the
// top-left cell. On a terminal the buffer is the window: the lines scrolled out of it stay.
void ClearScreen(char fill);

// Columns of the window, 80 when unreadable; opens the console when no handle is cached.
std::int16_t ScreenWidth();

// Columns of a row of the buffer, after which text goes on in the next row; 80 when unreadable.
// On a terminal the buffer is the window.
std::int16_t BufferWidth();

// Rows of the window, 24 when unreadable; opens the console when no handle is cached.
std::int16_t ScreenHeight();

// 1 with *state filled, 0 with it untouched. Opens the console while it is not open.
int GetConsoleState(ConsoleState* state);

// The cursor's 1-based column and row, 0 when unreadable.
int CursorColumn();
int CursorRow();

// Moves the cursor to a 1-based cell; anything below 1 means the first column or row. A cell
// outside the buffer leaves the cursor where it was.
void GotoXY(int column, int row);
