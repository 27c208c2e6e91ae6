#include "platform/posix/terminal_input.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/posix/terminal_output.h"

namespace {

constexpr int kReplyTimeoutMs = 500;
constexpr std::size_t kPendingSize = 256;

int terminalFd = -2;  // -2 until opened; -1 when the process has no controlling terminal
struct termios ownMode;
struct termios rawMode;
bool ownModeSaved = false;
int rawUsers = 0;
volatile sig_atomic_t modeIsRaw = 0;  // read by the signal handlers
bool silent = false;

volatile sig_atomic_t titlePushed = 0;  // read by the signal handlers
volatile sig_atomic_t continued = 0;    // set by them

unsigned char pending[kPendingSize];
std::size_t pendingLength = 0;
bool reportSeen = false;
int reportColumn = 0;
int reportRow = 0;

int Terminal() {
    if (terminalFd == -2) terminalFd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    return terminalFd;
}

// The only place where the terminal's mode changes.
void SwitchMode(bool raw) {
    if (!raw) {
        modeIsRaw = 0;
        if (ownModeSaved) tcsetattr(terminalFd, TCSANOW, &ownMode);
        return;
    }
    ownModeSaved = tcgetattr(terminalFd, &ownMode) == 0;
    if (!ownModeSaved) return;
    rawMode = ownMode;
    rawMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    rawMode.c_iflag &= ~static_cast<tcflag_t>(ICRNL);  // Enter reads as 13
    rawMode.c_cc[VMIN] = 1;
    rawMode.c_cc[VTIME] = 0;
    tcsetattr(terminalFd, TCSANOW, &rawMode);
    modeIsRaw = 1;
}

// Signal handlers do only async-signal-safe work: put the terminal's own mode back, then let
// the signal do what it would have done.
void Handle(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// The title the terminal showed before ours, back from its stack; only write(), so that a
// signal handler may call it too.
void PopTitle() {
    static const char kPop[] = "\x1b[23;0t";
    if (!titlePushed) return;
    titlePushed = 0;
    ssize_t written;
    do {
        written = write(STDOUT_FILENO, kPop, sizeof kPop - 1);
    } while (written < 0 && errno == EINTR);
}

void PopTitleAtExit() {
    std::fflush(stdout);  // the text before goes first
    PopTitle();
}

void DieBySignal(int signal) {
    int savedErrno = errno;
    if (modeIsRaw) tcsetattr(terminalFd, TCSANOW, &ownMode);
    PopTitle();
    Handle(signal, SIG_DFL);
    raise(signal);  // delivered once this handler returns
    errno = savedErrno;
}

// Ctrl+Z: the shell gets its terminal back as it was; raw input returns when we go on.
void OnStop(int) {
    int savedErrno = errno;
    if (modeIsRaw) tcsetattr(terminalFd, TCSANOW, &ownMode);
    Handle(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);  // stopped here until continued
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    Handle(SIGTSTP, OnStop);
    if (modeIsRaw) tcsetattr(terminalFd, TCSANOW, &rawMode);
    terminal_output::Forget();  // the shell wrote meanwhile
    continued = 1;
    errno = savedErrno;
}

// A new window size: the terminal may have moved the cursor as it fitted the text to it.
void OnResize(int) {
    terminal_output::Forget();
}

// Continued after a stop that was not ours to see (SIGSTOP): the shell may have written too.
void OnContinue(int) {
    terminal_output::Forget();
    continued = 1;
}

// Catches the signals that end or stop the process, except those it was told to ignore.
void CatchSignals() {
    const int fatal[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (int signal : fatal) {
        struct sigaction old;
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            Handle(signal, DieBySignal);
    }
    struct sigaction old;
    if (::sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
        Handle(SIGTSTP, OnStop);
    Handle(SIGWINCH, OnResize);
    Handle(SIGCONT, OnContinue);
}

void RestoreAtExit() {
    if (rawUsers > 0) {
        rawUsers = 0;
        SwitchMode(false);
    }
}

// Whether we may ask the terminal behind fd 1: it must be our controlling terminal, the one
// that answers, and we must be in its foreground, or switching its mode would stop us.
bool MayAsk() {
    pid_t session = tcgetsid(STDOUT_FILENO);
    return Terminal() >= 0 && session != -1 && session == getsid(0) &&
           tcgetpgrp(terminalFd) == getpgrp();
}

void Keep(const unsigned char* bytes, std::size_t count) {
    if (pendingLength + count > kPendingSize) {  // a full keyboard buffer loses its oldest keys
        std::size_t drop = pendingLength + count - kPendingSize;
        std::memmove(pending, pending + drop, pendingLength - drop);
        pendingLength -= drop;
    }
    std::memcpy(pending + pendingLength, bytes, count);
    pendingLength += count;
    int column = 0;
    int row = 0;
    while (terminal_input::TakeCursorReport(pending, &pendingLength, &column, &row)) {
        reportSeen = true;
        reportColumn = column;
        reportRow = row;
    }
}

// Reads one byte the terminal sends within timeoutMs. True when one came. One at a time, so
// that what we do not need (keys typed after the last one we wait for) stays in the terminal's
// queue for the program that reads it next.
bool ReadTerminal(int timeoutMs) {
    struct pollfd ready = {terminalFd, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0 || !(ready.revents & POLLIN)) return false;
    unsigned char byte;
    if (read(terminalFd, &byte, 1) != 1) return false;
    Keep(&byte, 1);
    return true;
}

long NowMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Decimal digits from bytes[*at]; false when there are none.
bool ReadNumber(const unsigned char* bytes, std::size_t length, std::size_t* at, int* value) {
    std::size_t first = *at;
    *value = 0;
    while (*at < length && *at - first < 5 && bytes[*at] >= '0' && bytes[*at] <= '9')
        *value = *value * 10 + (bytes[(*at)++] - '0');
    return *at > first;
}

}  // namespace

namespace terminal_input {

void PopTitleAtEnd() {
    static bool registered = false;
    if (!registered) registered = std::atexit(PopTitleAtExit) == 0;
    titlePushed = 1;
}

void RawInput(bool on) {
    if (Terminal() < 0) return;
    if (on) {
        static bool restoreRegistered = false;
        if (!restoreRegistered) {
            restoreRegistered = std::atexit(RestoreAtExit) == 0;
            CatchSignals();
        }
        if (rawUsers++ == 0) SwitchMode(true);
    } else if (rawUsers > 0 && --rawUsers == 0) {
        SwitchMode(false);
    }
}

bool TakeContinued() {
    if (!continued) return false;
    continued = 0;
    return true;
}

bool InForeground() {
    return MayAsk();
}

bool WaitForInput(int timeoutMs) {
    if (pendingLength == 0 && Terminal() >= 0) ReadTerminal(timeoutMs);
    return pendingLength > 0;
}

int TakeInputByte() {
    if (pendingLength == 0) return -1;
    int byte = pending[0];
    std::memmove(pending, pending + 1, --pendingLength);
    return byte;
}

bool QueryCursor(int* column, int* row) {
    if (silent || !MayAsk()) {
        errno = ENOTTY;
        return false;
    }
    RawInput(true);
    while (ReadTerminal(0)) {  // keys typed ahead stay ahead of the answer
    }
    reportSeen = false;
    // After the text still in the stream, so the answer tells where that text left the cursor;
    // straight to the terminal, as the question moves nothing.
    std::fflush(stdout);
    static const char kAsk[] = "\x1b[6n";
    if (write(STDOUT_FILENO, kAsk, sizeof kAsk - 1) != sizeof kAsk - 1) {
        RawInput(false);
        errno = EIO;
        return false;
    }
    long deadline = NowMs() + kReplyTimeoutMs;
    for (long left = kReplyTimeoutMs; !reportSeen && left > 0; left = deadline - NowMs())
        ReadTerminal(static_cast<int>(left));
    RawInput(false);
    if (!reportSeen) {
        silent = true;
        errno = ETIMEDOUT;
        return false;
    }
    *column = reportColumn - 1;
    *row = reportRow - 1;
    return true;
}

bool Silent() {
    return silent;
}

bool TakeCursorReport(unsigned char* bytes, std::size_t* length, int* column, int* row) {
    for (std::size_t start = 0; start + 1 < *length; ++start) {
        if (bytes[start] != 0x1b || bytes[start + 1] != '[') continue;
        std::size_t at = start + 2;
        int r = 0;
        int c = 0;
        if (!ReadNumber(bytes, *length, &at, &r) || at >= *length || bytes[at++] != ';') continue;
        if (!ReadNumber(bytes, *length, &at, &c) || at >= *length || bytes[at++] != 'R') continue;
        std::memmove(bytes + start, bytes + at, *length - at);
        *length -= at - start;
        *column = c;
        *row = r;
        return true;
    }
    return false;
}

}  // namespace terminal_input
