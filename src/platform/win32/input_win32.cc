// Whether standard input has bytes waiting, on Windows.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

bool StandardInputWaiting() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) return true;
    switch (GetFileType(input)) {
        case FILE_TYPE_PIPE: {
            // A pipe that cannot be looked into (wine's for a Unix pipe) tells nothing: as if
            // nothing waited, so that nothing waits for more input.
            DWORD available = 0;
            if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) return false;
            return available > 0;
        }
        case FILE_TYPE_CHAR:
            return WaitForSingleObject(input, 0) == WAIT_OBJECT_0;
        default:  // a file: a read returns at once
            return true;
    }
}

}  // namespace platform
