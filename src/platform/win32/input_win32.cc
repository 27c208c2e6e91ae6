// Standard input as raw bytes on Windows: ReadFile on the handle, no text-mode translation.
#include <windows.h>

#include <cstdint>

#include "platform/platform.h"

namespace {

HANDLE Input() {
    return GetStdHandle(STD_INPUT_HANDLE);
}

}  // namespace

namespace platform {

std::int32_t ReadStandardInput(char* buffer, std::uint32_t capacity) {
    if (!buffer && capacity > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    HANDLE input = Input();
    if (input == nullptr) return 0;  // no standard input: nothing will come
    if (input == INVALID_HANDLE_VALUE) return -1;
    if (capacity > 0x7fffffffu) capacity = 0x7fffffffu;
    DWORD got = 0;
    if (!ReadFile(input, buffer, capacity, &got, nullptr))
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;  // a closed pipe: the end
    // A console hands over Ctrl+Z as a byte: at the start of a read it ends the input.
    DWORD mode;
    if (got > 0 && buffer[0] == 0x1A && GetConsoleMode(input, &mode)) return 0;
    return static_cast<std::int32_t>(got);
}

bool StandardInputWaiting() {
    HANDLE input = Input();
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
