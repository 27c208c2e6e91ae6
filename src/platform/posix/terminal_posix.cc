// Standard output on a POSIX terminal: colours, the window, the cursor and the title. Control
// sequences go through the stdout stream, so text and control reach the terminal in program
// order.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/terminal_input.h"
#include "platform/posix/terminal_output.h"

namespace {

unsigned currentAttribute = 7;  // what the terminal shows at start, as far as we know

// Windows colour bits are blue 1, green 2, red 4; ANSI numbers them red 1, green 2, blue 4.
int AnsiColour(unsigned bits) {
    return ((bits & 4) ? 1 : 0) | (bits & 2) | ((bits & 1) ? 4 : 0);
}

int IsTerminal(int fd) {
    static int known = -1;  // fd 1 only; the answer cannot change while we run
    if (fd != STDOUT_FILENO) return isatty(fd);
    if (known < 0) known = isatty(fd);
    return known;
}

bool IsConsole(platform::Handle output) {
    if (output == STDOUT_FILENO && IsTerminal(STDOUT_FILENO)) return true;
    errno = ENOTTY;
    return false;
}

// A terminal that gets text and line ends alone: its TERM names no kind (unset or empty) or the
// dumb one, or it did not answer where its cursor is. No escape sequence goes to it.
bool PlainTerminal() {
    const char* term = std::getenv("TERM");
    return !term || !*term || std::strcmp(term, "dumb") == 0 || terminal_input::Silent();
}

// A terminal to draw on.
bool Drawable(platform::Handle output) {
    if (!IsConsole(output)) return false;
    if (!PlainTerminal()) return true;
    errno = ENOTTY;
    return false;
}

void SendAttribute(unsigned attribute) {
    // Grey on black is the console default: give the terminal its own default colours back,
    // so light themes read well too.
    unsigned fg = attribute & 0x0F;
    unsigned bg = (attribute >> 4) & 0x0F;
    if ((attribute & 0xFF) == 7) {
        std::fputs("\x1b[0m", stdout);
        return;
    }
    int fgCode = fg == 7 ? 39 : ((fg & 8) ? 90 : 30) + AnsiColour(fg);
    int bgCode = bg == 0 ? 49 : ((bg & 8) ? 100 : 40) + AnsiColour(bg);
    std::fprintf(stdout, "\x1b[0;%d;%dm", fgCode, bgCode);
}

// The window in cells; a terminal that tells no size has none.
bool WindowSize(int* columns, int* rows) {
    struct winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;
    if (size.ws_col == 0 || size.ws_row == 0) {
        errno = ENOTTY;
        return false;
    }
    *columns = size.ws_col > INT16_MAX ? INT16_MAX : size.ws_col;
    *rows = size.ws_row > INT16_MAX ? INT16_MAX : size.ws_row;
    return true;
}

// The cursor as what was written places it, or as the terminal tells when that does not
// (never asking a plain one): true when either told, false when *column and *row are a guess.
bool LearnCursor(int columns, int rows, int* column, int* row) {
    if (terminal_output::Cursor(columns, rows, column, row)) return true;
    if (PlainTerminal() || !terminal_input::QueryCursor(column, row)) return false;
    *column = *column < columns ? *column : columns - 1;
    *row = *row < rows ? *row : rows - 1;
    terminal_output::Place(*column, *row);
    return true;
}

bool InWindow(platform::Cell cell, int columns, int rows) {
    if (cell.column >= 0 && cell.row >= 0 && cell.column < columns && cell.row < rows) return true;
    errno = EINVAL;
    return false;
}

// Writes the character into count cells from start on, leaving the cursor where it was
// (ESC 7 saves it, ESC 8 brings it back).
void WriteRun(unsigned char character, std::uint32_t count, platform::Cell start) {
    std::fprintf(stdout, "\0337\x1b[%d;%dH", start.row + 1, start.column + 1);
    while (count-- > 0) std::fputc(character, stdout);
    std::fputs("\0338", stdout);
}

}  // namespace

namespace platform {

Handle StandardOutput() {
    if (fcntl(STDOUT_FILENO, F_GETFD) < 0) return kNoHandle;
    return STDOUT_FILENO;
}

Handle StandardError() {
    if (fcntl(STDERR_FILENO, F_GETFD) < 0) return kNoHandle;
    return STDERR_FILENO;
}

bool ActsOnControlBytes(Handle output) {
    return output == STDOUT_FILENO
               ? IsTerminal(STDOUT_FILENO) != 0
               : output > kNoHandle && output <= INT32_MAX && isatty(static_cast<int>(output)) != 0;
}

bool DrawsOnScreen(Handle output) {
    int columns = 0;
    int rows = 0;
    int column = 0;
    int row = 0;
    if (!Drawable(output) || !WindowSize(&columns, &rows)) return false;
    LearnCursor(columns, rows, &column, &row);
    return !terminal_input::Silent();  // one that cannot be asked (not ours) is drawn on
}

bool SetTextAttribute(Handle output, unsigned attribute) {
    if (!Drawable(output)) return false;
    SendAttribute(attribute);
    currentAttribute = attribute & 0xFFFF;
    return true;
}

bool ReadScreenInfo(Handle output, ScreenInfo* info) {
    int columns = 0;
    int rows = 0;
    int column = 0;
    int row = 0;
    if (!info || !IsConsole(output) || !WindowSize(&columns, &rows)) return false;
    // When the terminal does not answer, the guess stands (the next clear or move settles it).
    LearnCursor(columns, rows, &column, &row);
    info->bufferColumns = static_cast<std::int16_t>(columns);
    info->bufferRows = static_cast<std::int16_t>(rows);
    info->cursor = {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
    info->attribute = static_cast<std::uint16_t>(currentAttribute);
    info->windowLeft = 0;
    info->windowTop = 0;
    info->windowRight = static_cast<std::int16_t>(columns - 1);
    info->windowBottom = static_cast<std::int16_t>(rows - 1);
    return true;
}

bool FillCells(Handle output, char character, unsigned attribute, std::uint32_t count, Cell start) {
    int columns = 0;
    int rows = 0;
    if (!Drawable(output) || !WindowSize(&columns, &rows) || !InWindow(start, columns, rows))
        return false;
    unsigned char shown = static_cast<unsigned char>(character);
    if (shown < 0x20 || shown == 0x7F) {  // a control byte would act instead of showing
        errno = EINVAL;
        return false;
    }
    std::uint32_t cells = static_cast<std::uint32_t>(columns) * static_cast<std::uint32_t>(rows);
    std::uint32_t first = static_cast<std::uint32_t>(start.row) * columns + start.column;
    if (count > cells - first) count = cells - first;
    bool recolour = (attribute & 0xFF) != (currentAttribute & 0xFF);
    if (recolour) SendAttribute(attribute);
    if (first == 0 && count == cells) {
        // The whole window, in the fill colour. The lines scrolled out of it are the user's
        // and stay.
        std::fputs("\x1b[2J", stdout);
        if (shown != ' ') WriteRun(shown, count, start);
    } else if (count > 0) {
        WriteRun(shown, count, start);
    }
    if (recolour) SendAttribute(currentAttribute);
    return true;
}

bool SetCursorPosition(Handle output, Cell position) {
    int columns = 0;
    int rows = 0;
    if (!Drawable(output) || !WindowSize(&columns, &rows) || !InWindow(position, columns, rows))
        return false;
    std::fprintf(stdout, "\x1b[%d;%dH", position.row + 1, position.column + 1);
    return true;
}

bool SetTitle(const char* title) {
    if (!title) {
        errno = EINVAL;
        return false;
    }
    if (!Drawable(STDOUT_FILENO)) return false;
    // The user's title goes onto the terminal's title stack first and comes back when we end.
    static bool pushed = false;
    if (!pushed) {
        std::fputs("\x1b[22;0t", stdout);
        terminal_input::PopTitleAtEnd();
        pushed = true;
    }
    std::fprintf(stdout, "\x1b]0;%s\x07", title);
    std::fflush(stdout);
    return true;
}

// A terminal shows no window of ours to find, and has no icons to take off.
Window FindConsoleWindow(const char* /*title*/) {
    return kNoWindow;
}

void RemoveWindowIcon(Window /*window*/, IconSize /*size*/) {}

}  // namespace platform
