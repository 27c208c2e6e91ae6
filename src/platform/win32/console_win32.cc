// Standard output on the Windows console: colours, the screen buffer, the cursor, the title
// and the console window.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/platform.h"

namespace {

// The program writes its own CR LF line ends; a text-mode stream would turn each into
// CR CR LF. Set before main, so no byte goes out in text mode.
struct BinaryStandardOutput {
    BinaryStandardOutput() { _setmode(_fileno(stdout), _O_BINARY); }
} binaryStandardOutput;

// platform::Handle carries the HANDLE's bits, so converting back is a plain reinterpret of the
// same value.
HANDLE AsHandle(platform::Handle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

COORD AsCoord(platform::Cell cell) {
    COORD coord;
    coord.X = cell.column;
    coord.Y = cell.row;
    return coord;
}

}  // namespace

namespace platform {

Handle StandardOutput() {
    return reinterpret_cast<Handle>(GetStdHandle(STD_OUTPUT_HANDLE));
}

Handle StandardError() {
    return reinterpret_cast<Handle>(GetStdHandle(STD_ERROR_HANDLE));
}

// A redirected handle fails GetConsoleMode, and a console without virtual terminal processing
// leaves the bit clear; either gives false, so escape bytes are only sent where they act.
bool ActsOnControlBytes(Handle output) {
    DWORD mode = 0;
    return GetConsoleMode(AsHandle(output), &mode) &&
           (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

// Only a console screen buffer answers GetConsoleScreenBufferInfo; a pipe or file fails it and is
// not drawn on.
bool DrawsOnScreen(Handle output) {
    CONSOLE_SCREEN_BUFFER_INFO buffer;
    return GetConsoleScreenBufferInfo(AsHandle(output), &buffer) != 0;
}

bool SetTextAttribute(Handle output, unsigned attribute) {
    return SetConsoleTextAttribute(AsHandle(output), static_cast<WORD>(attribute)) != 0;
}

// The visible window is a rectangle inside the buffer, so windowLeft and windowTop can be nonzero
// and the buffer can be taller than the window.
bool ReadScreenInfo(Handle output, ScreenInfo* info) {
    CONSOLE_SCREEN_BUFFER_INFO buffer;
    if (!info || !GetConsoleScreenBufferInfo(AsHandle(output), &buffer)) return false;
    info->bufferColumns = buffer.dwSize.X;
    info->bufferRows = buffer.dwSize.Y;
    info->cursor = {buffer.dwCursorPosition.X, buffer.dwCursorPosition.Y};
    info->attribute = buffer.wAttributes;
    info->windowLeft = buffer.srWindow.Left;
    info->windowTop = buffer.srWindow.Top;
    info->windowRight = buffer.srWindow.Right;
    info->windowBottom = buffer.srWindow.Bottom;
    return true;
}

// The characters are filled first, and the attributes are filled only when that succeeds; the
// count written by each call is not checked.
bool FillCells(Handle output, char character, unsigned attribute, std::uint32_t count, Cell start) {
    DWORD written = 0;
    return FillConsoleOutputCharacterA(AsHandle(output), character, count, AsCoord(start),
                                       &written) &&
           FillConsoleOutputAttribute(AsHandle(output), static_cast<WORD>(attribute), count,
                                      AsCoord(start), &written);
}

bool SetCursorPosition(Handle output, Cell position) {
    return SetConsoleCursorPosition(AsHandle(output), AsCoord(position)) != 0;
}

// A null title fails at once, before the console is touched and without setting an error code.
bool SetTitle(const char* title) {
    return title && SetConsoleTitleA(title);
}

// Finds the top-level console-class window whose caption equals title; with no match the null HWND
// comes back as the window.
Window FindConsoleWindow(const char* title) {
    return reinterpret_cast<Window>(FindWindowA("ConsoleWindowClass", title));
}

// WM_SETICON with a null icon takes off the small or the big icon, as chosen.
void RemoveWindowIcon(Window window, IconSize size) {
    SendMessageA(reinterpret_cast<HWND>(window), WM_SETICON,
                 size == IconSize::kSmall ? ICON_SMALL : ICON_BIG, 0);
}

}  // namespace platform
