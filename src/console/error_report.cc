#include "console/error_report.h"

#include <cstdint>
#include <cstdio>

#include "platform/platform.h"

void ReportLastError(const char* context) {
    if (!context) return;
    // First, before anything else can change it.
    std::uint32_t code = platform::LastErrorCode();
    char* systemText = platform::SystemErrorText(code);
    char body[256 + 1] = {};
    std::snprintf(body, sizeof body, "%s: (GetLastError: %lu)", context,
                  static_cast<unsigned long>(code));
    // Without a system text the notice still needs a caption.
    platform::ShowNotice(systemText ? systemText : "", body);
    if (systemText) platform::ReleaseSystemErrorText(systemText);
}
