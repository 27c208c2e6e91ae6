// Console access, error codes and notices on Windows.
#include <windows.h>

#include <cstdio>

#include "platform/platform.h"

namespace platform {

// AllocConsole fails when the process already has a console.
bool AllocateConsole() {
    return AllocConsole() != 0;
}

// A null buffer with count 0 writes the empty string instead; the result says only whether
// WriteFile succeeded, and a short write is not checked.
bool WriteBytes(Handle output, const char* bytes, std::uint32_t count) {
    if (!bytes && count > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::fflush(stdout);  // what the program wrote before goes first
    DWORD written = 0;
    return WriteFile(reinterpret_cast<HANDLE>(output), bytes ? bytes : "", count, &written,
                     nullptr) != 0;
}

std::uint32_t LastErrorCode() {
    return GetLastError();
}

// FormatMessageA allocates the text with LocalAlloc, which is why ReleaseSystemErrorText uses
// LocalFree; an unknown code gives null.
char* SystemErrorText(std::uint32_t code) {
    char* text = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM,
                                  nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                  reinterpret_cast<char*>(&text), 0, nullptr);
    return length > 0 ? text : nullptr;
}

void ReleaseSystemErrorText(char* text) {
    LocalFree(text);
}

// The box has no owner window and blocks until the user closes it.
void ShowNotice(const char* caption, const char* body) {
    MessageBoxA(nullptr, body, caption, MB_OK | MB_ICONINFORMATION);
}

}  // namespace platform
