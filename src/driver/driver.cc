#include "driver/driver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "diagnosis/problems.h"
#include "diagnosis/unread_text.h"
#include "driver/check_files.h"
#include "driver/command_line.h"
#include "driver/named_text.h"
#include "lsp/language_server.h"
#include "pager/pager.h"
#include "parity/loader.h"
#include "parity/report.h"
#include "parity/scanner.h"
#include "tcl/tcl_scan.h"

namespace {

constexpr const char* kUsageHint = ": use Bracko /? for help\n";

// A report that never reached its reader is no success: tell so, with an exit code of its own.
void CheckOutputWritten() {
    errno = 0;
    bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout)) return;
    // Only a failure of this flush leaves its reason in errno; an earlier one is gone.
    if (!flushed && errno != 0)
        std::fprintf(stderr, "bracko: cannot write to standard output: %s\n", std::strerror(errno));
    else
        std::fprintf(stderr, "bracko: cannot write to standard output\n");
    std::_Exit(kExitOutputFailed);
}

// A line on standard error about the named file, after what standard output holds.
void NoteOnFile(const char* fileName, const char* text) {
    std::fflush(stdout);
    std::fprintf(stderr, "bracko: %s: %s\n", ShowableErrorText(fileName), text);
}

// A switch that means nothing here is ignored, as it always was, but not in silence: a typo such
// as /TLC would change the rules unseen. A name that begins with '-' is read as a switch.
void NoteUnknownSwitch(const char* given) {
    const bool existingName = given[0] == '-' && FileExists(given);
    std::fprintf(stderr, "bracko: unknown switch %s (ignored)%s\n", ShowableErrorText(given),
                 existingName ? "; use -- before names that begin with '-'" : "");
}

}  // namespace

int RunBracko(int argc, char** argv) {
    std::atexit(CheckOutputWritten);
    CommandLine line;
    switch (ReadCommandLine(argc, argv, &line, NoteUnknownSwitch)) {
        case Request::kTooManyNames:
            std::printf("Too many parameters %s", kUsageHint);
            return kExitNoFileName;
        case Request::kUsage:
            std::fputs(UsageText, stdout);
            return kExitSuccess;
        case Request::kVersion:
            std::printf("bracko %s\n", BRACKO_VERSION);
            return kExitSuccess;
        case Request::kNoStdinName:
            std::fprintf(stderr, "bracko: --stdin-name needs the name to show%s", kUsageHint);
            return kExitNoFileName;
        case Request::kHelp:
            ShowHelpPager(HelpLines, kHelpLineCount, 31, 1);
        case Request::kAnalyse:
            break;
    }

    if (line.badJobs)
        std::fprintf(stderr, "bracko: --jobs takes a number from 1 to %d, not '%s' (ignored)\n",
                     static_cast<int>(kMaxJobs), ShowableErrorText(line.badJobs));

    if (line.languageServer) return RunLanguageServer(BRACKO_VERSION, line.tclRules);
    if (line.nameCount == 0) {
        std::printf("Error: No filename specified\r\n");
        return kExitNoFileName;
    }
    if (line.problems) return CheckFiles(line, argc, argv);
    const char* fileName = ShownName(line, line.names[0]);
    LoadedText loaded;
    char reason[256];
    switch (LoadNamedText(line.names[0], &loaded, reason, sizeof reason)) {
        case Loaded::kNotFound:
            std::printf("Error: File %s not found\r\n", ShowableText(fileName, -1, false));
            return kExitNotFound;
        case Loaded::kNotLoaded:
            NoteOnFile(fileName, reason);
            return kExitNotLoaded;
        case Loaded::kText:
            break;
    }
    ParityStats stats;
    ReportNotes notes = {};
    if (line.tclRules) {
        TclSyntaxError error;
        ScanTclText(loaded.text, &line.options, &stats, &error);
        ProblemList problems;
        ListProblems(loaded.text, static_cast<std::size_t>(loaded.size), true, stats, &error,
                     &problems);
        notes = {"Tcl rules", error.line, error.message, {}};
        for (int i = 0; i < 3; ++i)
            notes.likelyFaultLines[i] = ErrorLineOf(problems, static_cast<BracketKindId>(i));
    } else {
        ScanText(loaded.text, &line.options, &stats);
    }
    // The scan stops at the first zero byte: when that is before the end of the file, a note
    // after the report tells how much went unread. It reads the text, so before the check.
    char unread[192];
    const bool readInPart = DescribeUnreadText(loaded.text, static_cast<std::size_t>(loaded.size),
                                               stats.textLength, unread, sizeof unread);
    const bool changed = TextChanged(&loaded);
    ReleaseText(&loaded);
    if (changed) {
        NoteOnFile(fileName, kChangedWhileRead);
        return kExitNotLoaded;
    }
    PrintReport(&stats, fileName, &notes);
    if (readInPart) NoteOnFile(fileName, unread);
    return kExitSuccess;
}
