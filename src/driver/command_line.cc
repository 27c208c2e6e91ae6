#include "driver/command_line.h"

#include <cstring>

#include "text/strings.h"

namespace {

bool IsHelpSwitch(const char* arg) {
    return std::strcmp(arg, "/?") == 0 || CompareNoCase(arg, "/H") == 0 ||
           std::strncmp(arg, "//H", 3) == 0;
}

// On POSIX an absolute path starts with '/': "/dir/file" is a name, not a switch. No switch
// holds a second '/' past its start, and "//..." stays a switch.
bool IsAbsolutePath(const char* arg) {
    return arg[0] == '/' && arg[1] != '/' && arg[1] != 0 && std::strchr(arg + 1, '/') != nullptr;
}

// Sets the option a switch stands for; /Q and /DEBUG change nothing. False for a switch that
// means nothing here.
bool ApplySwitch(const char* arg, CommandLine* line) {
    ScanOptions* options = &line->options;
    if (CompareNoCase(arg, "/Q") == 0 || CompareNoCase(arg, "/DEBUG") == 0) return true;
    if (CompareNoCase(arg, "/TCL") == 0)
        line->tclRules = true;
    else if (CompareNoCase(arg, "/E") == 0)
        line->problems = true;
    else if (CompareNoCase(arg, "/LSP") == 0)
        line->languageServer = true;
    else if (CompareNoCase(arg, "/TB") == 0)
        options->traceCurly = 1;
    else if (CompareNoCase(arg, "/TC") == 0)
        options->traceCurved = 1;
    else if (CompareNoCase(arg, "/TS") == 0)
        options->traceSquare = 1;
    else
        return false;
    return true;
}

constexpr const char* kStdinNameSwitch = "--stdin-name";

// /E lifts the limit on names, wherever it stands before "--".
bool AsksForProblems(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg) continue;
        if (std::strcmp(arg, "--") == 0) return false;
        if (std::strcmp(arg, kStdinNameSwitch) == 0) {
            ++i;  // its name is no switch
            continue;
        }
        if ((arg[0] == '/' || arg[0] == '-') && (arg[1] == 'E' || arg[1] == 'e') && arg[2] == 0)
            return true;
    }
    return false;
}

// The number of a --jobs: 1 up to kMaxJobs, else 0.
std::int32_t ReadJobs(const char* value) {
    if (!value || !*value) return 0;
    std::int32_t jobs = 0;
    for (const char* c = value; *c; ++c) {
        if (*c < '0' || *c > '9') return 0;
        jobs = jobs * 10 + (*c - '0');
        if (jobs > kMaxJobs) return 0;
    }
    return jobs;
}

// Reads --jobs N, --jobs=N, -j N and -jN at argv[*i] and takes them out of argv, the next
// argument too when it holds the value; false for any other argument.
bool ReadJobsSwitch(int argc, char** argv, int* i, CommandLine* line) {
    const char* arg = argv[*i];
    const char* value = nullptr;
    if (std::strcmp(arg, "--jobs") == 0 || std::strcmp(arg, "-j") == 0) {
        argv[*i] = nullptr;
        value = *i + 1 < argc && argv[*i + 1] ? argv[*i + 1] : "";
        if (*value) argv[++*i] = nullptr;
    } else if (std::strncmp(arg, "--jobs=", 7) == 0) {
        value = arg + 7;
    } else if (arg[0] == '-' && arg[1] == 'j' && arg[2] >= '0' && arg[2] <= '9') {
        value = arg + 2;
    } else {
        return false;
    }
    argv[*i] = nullptr;
    line->jobs = ReadJobs(value);
    if (line->jobs == 0) line->badJobs = value;
    return true;
}

}  // namespace

Request ReadCommandLine(int argc, char** argv, CommandLine* line, UnknownSwitchNote note) {
    *line = CommandLine{};
    line->stdinName = "-";
    const bool unlimited = AsksForProblems(argc, argv);
    bool namesOnly = false;
    for (int i = 1; i < argc; ++i) {
        char* arg = argv[i];
        if (!arg) continue;
        if (!namesOnly) {
            if (std::strcmp(arg, "--") == 0) {
                namesOnly = true;
                argv[i] = nullptr;
                continue;
            }
            if (std::strcmp(arg, "--help") == 0) return Request::kUsage;
            if (std::strcmp(arg, "--version") == 0) return Request::kVersion;
            if (std::strcmp(arg, kStdinNameSwitch) == 0) {
                if (i + 1 >= argc || !argv[i + 1]) return Request::kNoStdinName;
                line->stdinName = argv[i + 1];
                argv[i] = argv[i + 1] = nullptr;
                ++i;
                continue;
            }
            if (std::strcmp(arg, "--lsp") == 0) {
                line->languageServer = true;
                argv[i] = nullptr;
                continue;
            }
            if (ReadJobsSwitch(argc, argv, &i, line)) continue;
        }
        const bool absolutePath = IsAbsolutePath(arg);
        const bool standardInput = std::strcmp(arg, "-") == 0;
        const bool dashed = !namesOnly && !standardInput && arg[0] == '-';
        if (dashed) arg[0] = '/';
        if (namesOnly || arg[0] != '/' || absolutePath || standardInput) {
            if (line->nameCount < kMaxNames)
                line->names[line->nameCount++] = arg;
            else if (!unlimited)
                return Request::kTooManyNames;
            continue;
        }
        if (IsHelpSwitch(arg)) return Request::kHelp;
        if (!ApplySwitch(arg, line) && note) {
            if (dashed) arg[0] = '-';  // told as it was given
            note(arg);
        }
        argv[i] = nullptr;
    }
    return Request::kAnalyse;
}
