/*
 * Follows where the terminal's cursor stands by parsing every byte bound for fd 1. Before main,
 * Installer replaces stdout with a line-buffered stream whose flushes pass through WriteThrough
 * and Observe, and WillWrite does the same for direct writes. Track is a byte-at-a-time state
 * machine over escape sequences, CSI parameters, strings and UTF-8, updating the single
 * CursorTrack kept here. Forget only raises a flag that ApplyForget turns into an unknown cursor
 * at the next write or query. While RememberScreen is on, bytes since the last ESC [ 2 J are kept
 * so Redraw can replay them.
 */
#include "platform/posix/terminal_output.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Stored in CursorTrack::state, so a sequence split across two writes continues where it stopped;
// kStringEscape is an ESC inside a string, which may be its terminator.
enum State { kGround, kEscape, kEscapeIntermediate, kCsi, kString, kStringEscape };

int Clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

// Only the flags change; the numbers stay, so Cursor still returns them as the best guess.
void Unknown(terminal_output::CursorTrack* t) {
    t->columnKnown = false;
    t->rowKnown = false;
    t->wrapPending = false;
}

void LineFeed(terminal_output::CursorTrack* t, int rows, bool newlineReturns) {
    if (t->row < rows - 1) ++t->row;  // on the last row the window scrolls instead
    if (newlineReturns) {
        t->column = 0;
        t->columnKnown = true;
        t->wrapPending = false;
    } else if (t->wrapPending) {
        t->columnKnown = false;  // terminals disagree on a pending wrap after LF alone
        t->wrapPending = false;
    }
}

// A character of one column.
void Print(terminal_output::CursorTrack* t, int columns, int rows) {
    // The wrap happens before the next character is drawn. At 80 columns, a character in column 79
    // stays at 79 with wrapPending set, and the next one moves to column 0 of the next row,
    // leaving the cursor at column 1.
    if (t->wrapPending) {
        t->wrapPending = false;
        t->column = 0;
        if (t->row < rows - 1) ++t->row;
    }
    if (t->column >= columns - 1) {
        t->column = columns - 1;
        t->wrapPending = true;
    } else {
        ++t->column;
    }
}

void Control(terminal_output::CursorTrack* t, unsigned char c, int columns, int rows,
             bool newlineReturns) {
    switch (c) {
        case '\r':
            t->column = 0;
            t->columnKnown = true;
            t->wrapPending = false;
            break;
        case '\n':
        case '\v':
        case '\f':
            LineFeed(t, rows, newlineReturns);
            break;
        case '\t':
            // Goes to the next multiple of 8, stopping at the last column: column 5 goes to 8, and
            // column 77 of 80 goes to 79. After a pending wrap the column becomes a guess.
            if (t->wrapPending) t->columnKnown = false;
            t->wrapPending = false;
            t->column = Clamp((t->column / 8 + 1) * 8, 0, columns - 1);
            break;
        case '\b':
            if (t->wrapPending) t->columnKnown = false;
            t->wrapPending = false;
            if (t->column > 0) --t->column;
            break;
        case 0x00:
        case 0x07:  // the bell moves nothing
            break;
        // Any other control byte is not followed, so both coordinates become guesses.
        default:
            Unknown(t);
            break;
    }
}

// The final byte of ESC [ params final.
void EndCsi(terminal_output::CursorTrack* t, unsigned char final, int columns, int rows) {
    // A missing or zero parameter counts as 1, so ESC [ H is the top-left cell. ESC [ 5 ; 10 H
    // gives row 4, column 9.
    int first = t->paramCount > 0 && t->params[0] > 0 ? t->params[0] : 1;
    int second = t->paramCount > 1 && t->params[1] > 0 ? t->params[1] : 1;
    // Sequences carrying a '<' to '?' marker are not followed at all.
    if (t->privateParams) {
        Unknown(t);
        return;
    }
    switch (final) {
        case 'H':
        case 'f':
            t->row = Clamp(first - 1, 0, rows - 1);
            t->column = Clamp(second - 1, 0, columns - 1);
            t->rowKnown = t->columnKnown = true;
            break;
        // Relative moves change the numbers but not the known flags, so a move from an unknown
        // cell stays unknown.
        case 'A':
            t->row = Clamp(t->row - first, 0, rows - 1);
            break;
        case 'B':
            t->row = Clamp(t->row + first, 0, rows - 1);
            break;
        case 'C':
            t->column = Clamp(t->column + first, 0, columns - 1);
            break;
        case 'D':
            t->column = Clamp(t->column - first, 0, columns - 1);
            break;
        case 'G':
            t->column = Clamp(first - 1, 0, columns - 1);
            t->columnKnown = true;
            break;
        case 'd':
            t->row = Clamp(first - 1, 0, rows - 1);
            t->rowKnown = true;
            break;
        case 'm':  // colours, erasing, reports and window operations leave the cursor
        case 'J':
        case 'K':
        case 'n':
        case 't':
            return;
        default:
            Unknown(t);
            return;
    }
    // Reached only by the cases that break out of the switch: a placed or moved cursor has no wrap
    // pending.
    t->wrapPending = false;
}

void AfterEscape(terminal_output::CursorTrack* t, unsigned char c) {
    t->state = kGround;
    if (c == '[') {
        t->state = kCsi;
        t->params[0] = t->params[1] = 0;
        t->paramCount = 0;
        t->privateParams = false;
    } else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') {
        t->state = kString;  // a title, or another string the terminal keeps to itself
    } else if (c >= 0x20 && c <= 0x2F) {
        t->state = kEscapeIntermediate;  // a character set: one more byte
    } else if (c == '7') {
        t->savedColumn = t->column;
        t->savedRow = t->row;
        t->savedKnown = t->columnKnown && t->rowKnown;
    } else if (c == '8') {
        t->column = t->savedColumn;
        t->row = t->savedRow;
        t->columnKnown = t->rowKnown = t->savedKnown;
        t->wrapPending = false;
    } else if (c != '\\') {
        Unknown(t);
    }
}

void InCsi(terminal_output::CursorTrack* t, unsigned char c, int columns, int rows) {
    if (c >= '0' && c <= '9') {
        if (t->paramCount == 0) t->paramCount = 1;
        // Digits past the second parameter are dropped, and a value stops growing once it reaches
        // 10000, so ESC [ 99999999 H cannot overflow and clamps to the last row.
        int& p = t->params[t->paramCount - 1 < 2 ? t->paramCount - 1 : 1];
        if (t->paramCount <= 2 && p < 10000) p = p * 10 + (c - '0');
    } else if (c == ';') {
        // A leading ';' means an empty first parameter: ESC [ ; 5 H counts two, the first 0, which
        // EndCsi reads as 1.
        if (t->paramCount == 0) t->paramCount = 1;
        ++t->paramCount;
        if (t->paramCount <= 2) t->params[t->paramCount - 1] = 0;
    } else if (c >= 0x3C && c <= 0x3F) {
        t->privateParams = true;
    } else if (c >= 0x40 && c <= 0x7E) {
        t->state = kGround;
        EndCsi(t, c, columns, rows);
    } else if (c < 0x20 || c > 0x7E) {
        t->state = kGround;
        Unknown(t);
    }
}

void Utf8(terminal_output::CursorTrack* t, unsigned char c, int columns, int rows) {
    // Continuation bits are appended to codePoint: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, below
    // 0x300, so the column stays known.
    if (c >= 0x80 && c <= 0xBF && t->utf8Left > 0) {
        t->codePoint = (t->codePoint << 6) | (c & 0x3F);
        // Combining marks, wide and emoji characters take 0 or 2 columns: not followed.
        if (--t->utf8Left == 0 && t->codePoint >= 0x300) t->columnKnown = false;
        return;
    }
    t->utf8Left = 0;
    // The lead byte advances one column at once. If the finished code point turns out wider or
    // narrower, the column is only marked unknown.
    if (c >= 0xC2 && c <= 0xF4) {
        t->utf8Left = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        t->codePoint = c & (c >= 0xF0 ? 0x07 : c >= 0xE0 ? 0x0F : 0x1F);
        Print(t, columns, rows);
    } else {
        Print(t, columns, rows);  // shown as a replacement character, or acted on
        t->columnKnown = false;
    }
}

// The stream in front of fd 1.
terminal_output::CursorTrack track;
// Set only by Installer. While it is false, Cursor reports a guess, WillWrite follows nothing and
// RememberScreen stays off.
bool installed = false;
// Stays true when the terminal's mode cannot be read.
bool newlineReturns = true;
// Signal handlers set this through Forget, and ApplyForget clears it outside them, so a handler
// never touches track.
volatile sig_atomic_t forgetRequested = 0;

// The screen since its last clear, while the pager shows it.
constexpr char kClear[] = "\x1b[2J";
constexpr std::size_t kClearLength = sizeof kClear - 1;
// Keep doubles the buffer from 4096 up to this 1 MiB. The doubling past it gives up and stops
// keeping.
constexpr std::size_t kScreenLimit = 1 << 20;  // past this the screen is not kept
bool remembering = false;
char* screen = nullptr;
std::size_t screenLength = 0;
std::size_t screenRoom = 0;
bool screenKept = false;       // a clear was seen and everything after it is in screen
std::size_t clearMatched = 0;  // bytes of kClear just seen

void Keep(char c) {
    if (!screenKept) return;
    if (screenLength == screenRoom) {
        std::size_t room = screenRoom ? 2 * screenRoom : 4096;
        char* grown =
            room <= kScreenLimit ? static_cast<char*>(std::realloc(screen, room)) : nullptr;
        if (!grown) {
            screenKept = false;  // too much to keep: no redraw until the next clear
            return;
        }
        screen = grown;
        screenRoom = room;
    }
    if (!screen || screenLength >= screenRoom) return;  // tells the optimiser the write fits
    screen[screenLength++] = c;
}

void Remember(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // On a mismatch, the byte may start a new match itself: ESC ESC [ 2 J still matches, the
        // second ESC counting as 1.
        clearMatched = bytes[i] == kClear[clearMatched] ? clearMatched + 1 : bytes[i] == kClear[0];
        Keep(bytes[i]);
        // The kept screen starts over with the clear's own four bytes, skipping kClear's
        // terminating NUL, so a replay first clears the window.
        if (clearMatched == kClearLength) {
            clearMatched = 0;
            screenKept = true;
            screenLength = 0;
            for (char c : kClear) {
                if (c) Keep(c);
            }
        }
    }
}

// On failure, or when fd 1 reports a zero size, the caller keeps its defaults, 80 by 24 in Observe
// and Redraw.
bool WindowSize(int* columns, int* rows) {
    struct winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
        return false;
    *columns = size.ws_col;
    *rows = size.ws_row;
    return true;
}

void ApplyForget() {
    if (!forgetRequested) return;
    forgetRequested = 0;
    Unknown(&track);
}

// The size is read on every write, so a resize counts from the next bytes. ApplyForget runs first,
// so a CR or absolute move in these bytes can make the cursor known again.
void Observe(const char* bytes, std::size_t count) {
    int columns = 80;
    int rows = 24;
    WindowSize(&columns, &rows);
    ApplyForget();
    terminal_output::Track(&track, bytes, count, columns, rows, newlineReturns);
    if (remembering) Remember(bytes, count);
}

bool WriteAll(const char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t written = write(STDOUT_FILENO, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Called when the stream flushes. The bytes are observed even if the write then fails, and the -1
// makes the stream report the error.
ssize_t WriteThrough(void* /*cookie*/, const char* bytes, std::size_t count) {
    Observe(bytes, count);
    return WriteAll(bytes, count) ? static_cast<ssize_t>(count) : -1;
}

// Before main: a terminal on fd 1 gets a standard output stream that writes through here,
// line-buffered as the stream of a terminal is.
struct Installer {
    Installer() {
        if (!isatty(STDOUT_FILENO)) return;
        cookie_io_functions_t functions = {};
        functions.write = WriteThrough;
        // Only write is set, so this stream cannot be read or seeked.
        std::FILE* stream = fopencookie(nullptr, "w", functions);
        if (!stream) return;
        setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
        struct termios mode;
        if (tcgetattr(STDOUT_FILENO, &mode) == 0)
            newlineReturns = (mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR);
        stdout = stream;
        installed = true;
    }
} installer;

}  // namespace

namespace terminal_output {

void Track(CursorTrack* t, const char* bytes, std::size_t count, int columns, int rows,
           bool newlineReturns) {
    // Sizes below 1 are raised so every clamp has a valid range.
    if (columns < 1) columns = 1;
    if (rows < 1) rows = 1;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        // Bytes inside a sequence or string are consumed by its state and never reach the printing
        // branches below.
        switch (t->state) {
            case kEscape:
                AfterEscape(t, c);
                continue;
            case kEscapeIntermediate:
                t->state = kGround;
                continue;
            case kCsi:
                InCsi(t, c, columns, rows);
                continue;
            // A string ends at BEL or at ESC \; an ESC followed by anything else starts a new
            // escape sequence.
            case kString:
                if (c == 0x07) t->state = kGround;
                if (c == 0x1b) t->state = kStringEscape;
                continue;
            case kStringEscape:
                t->state = kGround;
                if (c != '\\') AfterEscape(t, c);
                continue;
            default:
                break;
        }
        if (c == 0x1b) {
            t->utf8Left = 0;
            t->state = kEscape;
        } else if (c < 0x20) {
            t->utf8Left = 0;
            Control(t, c, columns, rows, newlineReturns);
        } else if (c < 0x7F) {
            t->utf8Left = 0;
            Print(t, columns, rows);
        } else if (c == 0x7F) {
            t->utf8Left = 0;  // DEL shows nothing
        } else {
            Utf8(t, c, columns, rows);
        }
    }
}

bool Installed() {
    return installed;
}

bool Cursor(int columns, int rows, int* column, int* row) {
    std::fflush(stdout);  // what the stream still holds moves the cursor too
    ApplyForget();
    *column = Clamp(track.column, 0, columns - 1);
    *row = Clamp(track.row, 0, rows - 1);
    // The clamped numbers are filled in even when this returns false, as the best guess.
    return installed && track.columnKnown && track.rowKnown;
}

// The numbers are taken as given, without clamping, and any pending wrap is cancelled.
void Place(int column, int row) {
    track.column = column;
    track.row = row;
    track.columnKnown = track.rowKnown = true;
    track.wrapPending = false;
}

void Forget() {
    forgetRequested = 1;
}

// Each call, on or off, drops what was kept, and nothing is kept again until the next clear; the
// buffer's memory stays for reuse.
void RememberScreen(bool on) {
    remembering = on && installed;
    screenKept = false;
    screenLength = 0;
    clearMatched = 0;
}

// The replay is tracked like other output, so the cursor ends where it leaves it. Its bytes go
// straight to fd 1, past Observe, so they are not kept twice.
void Redraw() {
    if (!remembering || !screenKept) return;
    std::fflush(stdout);
    int columns = 80;
    int rows = 24;
    WindowSize(&columns, &rows);
    // In the default colours, as the screen was cleared; the bytes kept stay as they are.
    static const char kDefaultColours[] = "\x1b[0m";
    WriteAll(kDefaultColours, sizeof kDefaultColours - 1);
    ApplyForget();
    Track(&track, screen, screenLength, columns, rows, newlineReturns);
    WriteAll(screen, screenLength);
}

// Without this, writes to fd 1 that bypass the stream would move the cursor unseen.
void WillWrite(const char* bytes, std::size_t count) {
    if (installed) Observe(bytes, count);
}

}  // namespace terminal_output
