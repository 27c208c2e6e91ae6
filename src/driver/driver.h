// The command line, the run and its exit codes.
#pragma once

#include <cstdint>

enum ExitCode {
    kExitSuccess = 0,       // report printed, or help shown
    kExitNoFileName = 1,    // no file name, or more than 10 names
    kExitNotFound = 2,      // the file does not exist
    kExitOutputFailed = 3,  // the output could not be written
    kExitProblems = 4,      // /E: a file has a problem
    kExitNotLoaded =
        255,  // the file is empty or cannot be loaded; nothing printed, a reason on stderr
};

constexpr std::int32_t kHelpLineCount = 46;
extern const char* const HelpLines[kHelpLineCount];

// What --help prints: a short summary in the form Linux commands use, LF line ends.
extern const char* const UsageText;

// Reads the arguments (a leading '-' is rewritten to '/' in place), then shows the help or
// analyses the first name. Returns the exit code.
int RunBracko(int argc, char** argv);
