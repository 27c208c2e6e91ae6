#include "console/access.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/error_report.h"
#include "platform/platform.h"

namespace {

// Opens the console when no handle is cached; false, after telling the user, when there is
// still none.
bool HaveOutput() {
    if (consoleOutput != platform::kNoHandle) return true;
    OpenConsole();
    if (consoleOutput != platform::kNoHandle) return true;
    ReportLastError("Failed to open the console");
    return false;
}

}  // namespace

void OpenConsole() {
    if (consoleOpen) return;
    platform::AllocateConsole();  // fails when we already have one, the usual case
    consoleOutput = platform::StandardOutput();
    // A null handle counts as open; only a failed fetch leaves the console unusable.
    consoleOpen = consoleOutput == platform::kInvalidHandle ? 0 : 1;
}

bool SafeWriteFile(const char* text) {
    if (!HaveOutput() || !text) return false;
    if (platform::WriteBytes(consoleOutput, text, static_cast<std::uint32_t>(std::strlen(text))))
        return true;
    ReportLastError("SafeWriteFile: Console not open");
    return false;
}

int ConsolePrintf(const char* format, ...) {
    char buffer[kConsolePrintfLimit + 1] = {};
    if (!HaveOutput() || !format) return 0;
    va_list values;
    va_start(values, format);
    int formatted = std::vsnprintf(buffer, sizeof buffer, format, values);
    va_end(values);
    SafeWriteFile(buffer);  // a failure has been shown already
    if (formatted < 0) return 0;
    return formatted > kConsolePrintfLimit ? kConsolePrintfLimit : formatted;
}

void SetProgramTitle() {
    if (platform::StandardOutput() == platform::kInvalidHandle) return;
    platform::SetTitle("Bracko");
    platform::SleepMilliseconds(20);  // give the window time to take the new title
    platform::Window window = platform::FindConsoleWindow("Bracko");
    if (window == platform::kNoWindow) return;
    platform::RemoveWindowIcon(window, platform::IconSize::kSmall);
    platform::RemoveWindowIcon(window, platform::IconSize::kBig);
}
