// Reading the command line: names and switches, left to right.
#pragma once

#include <cstdint>

#include "parity/scanner.h"

constexpr int kMaxNames = 10;

struct CommandLine {
    const char* names[kMaxNames];  // point into the argument vector
    std::int16_t nameCount;
    ScanOptions options;
    bool tclRules;        // /TCL: scan with Tcl's parsing rules
    bool problems;        // /E: one line per problem, for every name, and no report
    bool languageServer;  // --lsp or /LSP: serve the language server protocol, take no names
    // The name "-" reads standard input; this is the name shown for it (--stdin-name NAME).
    const char* stdinName;
    // --jobs N, -j N: the files /E checks at once; 0 when not given (one per processor).
    std::int32_t jobs;
    const char* badJobs;  // the value of a --jobs that was no number from 1 to kMaxJobs, or null
};

enum class Request {
    kAnalyse,       // analyse names[0] (when there is a name at all)
    kHelp,          // a help switch came before an eleventh name
    kTooManyNames,  // an eleventh name came first
    kUsage,         // --help: the short usage summary
    kVersion,       // --version
    kNoStdinName,   // --stdin-name came last, without the name it takes
};

// Told of a switch that means nothing here, as it was given ("/TLC", "-arrow.txt"): neither a
// switch that sets something nor /Q or /DEBUG, which are accepted and change nothing.
using UnknownSwitchNote = void (*)(const char* given);

// The most workers --jobs may ask for.
constexpr std::int32_t kMaxJobs = 256;

// Reads the arguments after the program's path. A leading '-' of a known switch is rewritten to
// '/' in the argument itself. Stops at a help switch, --help, --version or an eleventh name
// (with /E there is no limit). After the whole argument "--" every argument is a name. Switches
// and "--" are taken out of argv (set to null) as they are read, so that argv holds the names in
// order. "-" alone is a name, standard input's, also before "--"; "--stdin-name NAME" (before
// "--") takes the next argument, whatever it holds, as the name to show for it. --jobs takes the
// next argument as its value (--jobs=N and -jN as well). Each unknown
// switch read goes to note, when there is one, in the order given.
Request ReadCommandLine(int argc, char** argv, CommandLine* line, UnknownSwitchNote note = nullptr);
