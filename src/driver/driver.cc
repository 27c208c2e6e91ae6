#include "driver/driver.h"

#include <cstdio>
#include <cstring>

#include "pager/pager.h"
#include "parity/loader.h"
#include "parity/report.h"
#include "parity/scanner.h"
#include "text/strings.h"

namespace {

constexpr int kMaxNames = 10;
constexpr const char* kUsageHint = ": use Bracko /? for help\n";

bool IsHelpSwitch(const char* arg) {
    return std::strcmp(arg, "/?") == 0 || CompareNoCase(arg, "/H") == 0 ||
           std::strncmp(arg, "//H", 3) == 0;
}

// On POSIX an absolute path starts with '/': "/dir/file" is a name, not a switch. No switch
// holds a second '/' past its start, and "//..." stays a switch.
bool IsAbsolutePath(const char* arg) {
    return arg[0] == '/' && arg[1] != '/' && arg[1] != 0 && std::strchr(arg + 1, '/') != nullptr;
}

// Sets the option a switch stands for; unknown switches, /Q and /DEBUG change nothing.
void ApplySwitch(const char* arg, ScanOptions* options) {
    if (CompareNoCase(arg, "/DEBUG") == 0) return;
    if (CompareNoCase(arg, "/TB") == 0)
        options->traceCurly = 1;
    else if (CompareNoCase(arg, "/TC") == 0)
        options->traceCurved = 1;
    else if (CompareNoCase(arg, "/TS") == 0)
        options->traceSquare = 1;
}

}  // namespace

int RunBracko(int argc, char** argv) {
    const char* names[kMaxNames];
    std::int16_t nameCount = 0;
    ScanOptions options = {};

    for (int i = 1; i < argc; ++i) {
        char* arg = argv[i];
        const bool absolutePath = IsAbsolutePath(arg);
        if (arg[0] == '-') arg[0] = '/';
        if (arg[0] != '/' || absolutePath) {
            if (nameCount == kMaxNames) {
                std::printf("Too many parameters %s", kUsageHint);
                return kExitNoFileName;
            }
            names[nameCount++] = arg;
            continue;
        }
        if (IsHelpSwitch(arg)) ShowHelpPager(HelpLines, kHelpLineCount, 31, 1);
        ApplySwitch(arg, &options);
    }

    if (nameCount == 0) {
        std::printf("Error: No filename specified\r\n");
        return kExitNoFileName;
    }
    const char* fileName = names[0];
    if (!FileExists(fileName)) {
        std::printf("Error: File %s not found\r\n", fileName);
        return kExitNotFound;
    }

    LoadedText loaded;
    if (LoadText(fileName, &loaded) <= 0 || !loaded.text) return kExitNotLoaded;
    ParityStats stats;
    ScanText(loaded.text, &options, &stats);
    ReleaseText(&loaded);
    PrintReport(&stats, fileName);
    return kExitSuccess;
}
