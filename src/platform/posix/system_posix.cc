// Console access, error codes and notices on POSIX.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/terminal_output.h"

namespace {

bool WriteAll(int fd, const char* bytes, std::size_t count) {
    do {  // once at least, so that a write of nothing still tells whether the handle works
        ssize_t written = write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    } while (count > 0);
    return true;
}

}  // namespace

namespace platform {

bool AllocateConsole() {
    errno = EPERM;  // a process keeps the terminal it was started from
    return false;
}

bool WriteBytes(Handle output, const char* bytes, std::uint32_t count) {
    if (output <= kNoHandle || output > INT32_MAX || (!bytes && count > 0)) {
        errno = EBADF;
        return false;
    }
    std::fflush(stdout);  // what the program wrote before goes first
    if (output == STDOUT_FILENO && bytes) terminal_output::WillWrite(bytes, count);
    return WriteAll(static_cast<int>(output), bytes ? bytes : "", count);
}

std::uint32_t LastErrorCode() {
    return static_cast<std::uint32_t>(errno);
}

char* SystemErrorText(std::uint32_t code) {
    return strdup(std::strerror(static_cast<int>(code)));
}

void ReleaseSystemErrorText(char* text) {
    std::free(text);
}

void ShowNotice(const char* caption, const char* body) {
    char notice[1024];
    int length = std::snprintf(notice, sizeof notice, "%s%s%s\n", caption ? caption : "",
                               caption && *caption ? "\n" : "", body ? body : "");
    if (length < 0) return;
    if (static_cast<std::size_t>(length) >= sizeof notice) length = sizeof notice - 1;
    std::fflush(stdout);
    WriteAll(STDERR_FILENO, notice, static_cast<std::size_t>(length));
    if (isatty(STDERR_FILENO)) terminal_output::Forget();  // it may have moved the cursor
}

}  // namespace platform
