// Standard input as raw bytes on POSIX.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/platform.h"

namespace platform {

std::int32_t ReadStandardInput(char* buffer, std::uint32_t capacity) {
    if (!buffer && capacity > 0) {
        errno = EFAULT;
        return -1;
    }
    if (capacity > INT32_MAX) capacity = INT32_MAX;
    for (;;) {
        ssize_t got = read(STDIN_FILENO, buffer, capacity);
        if (got >= 0) return static_cast<std::int32_t>(got);
        if (errno == EBADF) return 0;  // no standard input: nothing will come
        if (errno != EINTR) return -1;
    }
}

bool StandardInputWaiting() {
    pollfd watch = {STDIN_FILENO, POLLIN, 0};
    for (;;) {
        int ready = poll(&watch, 1, 0);
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) return true;  // a read fails at once
    }
}

}  // namespace platform
