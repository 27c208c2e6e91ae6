#include "driver/named_text.h"

#include <cstdio>

#include "platform/platform.h"

namespace {

bool standardInputRead = false;

Loaded LoadStandardInputOnce(LoadedText* loaded, char* reason, std::size_t reasonSize) {
    *loaded = LoadedText{};
    if (standardInputRead) {
        std::snprintf(reason, reasonSize, "standard input was read already");
        return Loaded::kNotLoaded;
    }
    standardInputRead = true;
    // Without a hint a terminal would look like a program that hangs.
    if (platform::StandardInputIsTerminal()) {
        std::fflush(stdout);
        std::fprintf(stderr, "bracko: reading standard input from the terminal; end it with %s\n",
                     platform::EndOfInputKeys());
    }
    const int result = LoadStandardInput(loaded, reason, reasonSize);
    if (result > 0) return Loaded::kText;
    if (result == 0) std::snprintf(reason, reasonSize, "File is empty");
    if (result == -1)
        std::snprintf(reason, reasonSize, "File is 2 GiB or larger, too large to analyse");
    return Loaded::kNotLoaded;
}

}  // namespace

Loaded LoadNamedText(const char* name, LoadedText* loaded, char* reason, std::size_t reasonSize) {
    if (reasonSize > 0) reason[0] = 0;
    if (IsStandardInputName(name)) return LoadStandardInputOnce(loaded, reason, reasonSize);
    // The name is opened as it is; the look-up that tells what else it names comes only when
    // that fails.
    if (LoadText(name, loaded) > 0 && loaded->text) return Loaded::kText;
    if (!FileExists(name)) {
        *loaded = LoadedText{};
        return Loaded::kNotFound;
    }
    DescribeLoadFailure(name, reason, reasonSize);
    return Loaded::kNotLoaded;
}

const char* ShownName(const CommandLine& line, const char* name) {
    return IsStandardInputName(name) ? line.stdinName : name;
}
