// Standard output and its colours on a POSIX terminal.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"

namespace {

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

}  // namespace

namespace platform {

Handle StandardOutput() {
    if (fcntl(STDOUT_FILENO, F_GETFD) < 0) return kNoHandle;
    return STDOUT_FILENO;
}

bool SetTextAttribute(Handle output, unsigned attribute) {
    if (output != STDOUT_FILENO || !IsTerminal(STDOUT_FILENO)) {
        errno = ENOTTY;
        return false;
    }
    // Grey on black is the console default: give the terminal its own default colours back,
    // so light themes read well too.
    unsigned fg = attribute & 0x0F;
    unsigned bg = (attribute >> 4) & 0x0F;
    char sgr[32];
    if ((attribute & 0xFF) == 7) {
        std::snprintf(sgr, sizeof sgr, "\x1b[0m");
    } else {
        int fgCode = fg == 7 ? 39 : ((fg & 8) ? 90 : 30) + AnsiColour(fg);
        int bgCode = bg == 0 ? 49 : ((bg & 8) ? 100 : 40) + AnsiColour(bg);
        std::snprintf(sgr, sizeof sgr, "\x1b[0;%d;%dm", fgCode, bgCode);
    }
    // Through the stdout stream, so text and colour reach the terminal in program order.
    std::fputs(sgr, stdout);
    return true;
}

}  // namespace platform
