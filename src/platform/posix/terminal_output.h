// Standard output on a POSIX terminal, inside the POSIX backend: every byte the program sends
// to the terminal passes here, so the backend knows where the cursor stands without asking the
// terminal, which costs a round trip (a slow one over a remote link) and reads input.
#pragma once

#include <cstddef>

namespace terminal_output {

// Where a terminal's cursor stands after the bytes written to it, followed as the terminal
// moves it: characters, CR, LF, tab, backspace, and the escape sequences that place or move
// the cursor. Cells are 0-based. A byte whose effect cannot be told (a wide character, a
// control or sequence that is not followed here) leaves the cell a guess.
struct CursorTrack {
    int column = 0;
    int row = 0;
    bool columnKnown = false;
    bool rowKnown = false;
    bool wrapPending = false;  // a character went into the last column; the next one wraps
    int savedColumn = 0;       // ESC 7 saves the cell, ESC 8 brings it back
    int savedRow = 0;
    bool savedKnown = false;
    int state = 0;  // where in an escape sequence or a UTF-8 character the bytes stand
    int params[2] = {0, 0};
    int paramCount = 0;
    bool privateParams = false;
    int utf8Left = 0;
    unsigned codePoint = 0;
};

// Follows the bytes on a terminal of the given size. With newlineReturns set, LF also returns
// to the first column, as a terminal's output processing (ONLCR) makes it.
void Track(CursorTrack* track, const char* bytes, std::size_t count, int columns, int rows,
           bool newlineReturns);

// Once fd 1 is known to be a terminal (before main), the standard output stream writes through
// here. Whether that happened.
bool Installed();

// The cursor as the bytes written so far place it, in a window of the given size: true when
// they tell it, false when *column and *row are only the best guess.
bool Cursor(int columns, int rows, int* column, int* row);

// The terminal told where its cursor is.
void Place(int column, int row);

// The cursor may have moved without us: the window changed size or we were stopped and the
// shell wrote. Only sets a flag, so that a signal handler may call it.
void Forget();

// While on, the bytes written since the screen was last cleared (ESC [ 2 J) are kept, so that
// Redraw can show the screen again; off drops them.
void RememberScreen(bool on);

// Draws the screen again from the bytes kept (after the process was stopped and continued,
// when the shell has written over it). Nothing happens when none are kept.
void Redraw();

// Bytes about to go to fd 1 past the standard output stream, after it was flushed: followed
// like everything else.
void WillWrite(const char* bytes, std::size_t count);

}  // namespace terminal_output
