// The controlling terminal's input, inside the POSIX backend: its handle, the one switch into
// key-at-a-time mode and the bytes it sent that nobody has taken yet. Everything that reads
// the terminal goes through here, so keys that arrive while we wait for the terminal's own
// answers are kept for the keyboard.
#pragma once

#include <cstddef>

namespace terminal_input {

// Key-at-a-time input without echo, counted: the terminal gets its own mode back when the
// last user switches it off, or when the process ends.
void RawInput(bool on);

// Marks the terminal's title as pushed onto its title stack: from now on the title is popped
// when the process ends, by exit or by one of the signals caught here.
void PopTitleAtEnd();

// Whether the process was stopped and continued (Ctrl+Z and fg) since the last call.
bool TakeContinued();

// Whether standard output is our controlling terminal and we are in its foreground, so that
// its modes may change without stopping us.
bool InForeground();

// Waits up to timeoutMs (-1: without a limit) for the terminal to send something and keeps what
// came. True when bytes are kept.
bool WaitForInput(int timeoutMs);

// The oldest byte kept, or -1 when none is.
int TakeInputByte();

// Asks the terminal where its cursor is, 0-based. Fails when fd 1 is not the controlling
// terminal or no answer comes in time; a terminal that stayed silent once is not asked again.
bool QueryCursor(int* column, int* row);

// Whether the terminal stayed silent when it was asked where its cursor is.
bool Silent();

// Takes the first whole cursor report ("ESC [ row ; column R", 1-based) out of
// bytes[0, *length) and closes the gap. False, changing nothing, when there is none.
bool TakeCursorReport(unsigned char* bytes, std::size_t* length, int* column, int* row);

}  // namespace terminal_input
