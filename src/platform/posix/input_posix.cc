// Whether standard input has bytes waiting, on POSIX.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace platform {

bool StandardInputWaiting() {
    pollfd watch = {STDIN_FILENO, POLLIN, 0};
    for (;;) {
        int ready = poll(&watch, 1, 0);
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) return true;  // a read fails at once
    }
}

}  // namespace platform
