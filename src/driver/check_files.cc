#include "driver/check_files.h"

#include <cstdio>
#include <vector>

#include "console/console.h"
#include "diagnosis/problems.h"
#include "driver/driver.h"
#include "driver/named_text.h"
#include "driver/tree_walk.h"
#include "parity/loader.h"
#include "platform/platform.h"
#include "tcl/tcl_scan.h"

namespace {

enum class Checked { kClean, kProblems, kNotChecked };

Checked CheckFile(const char* name, const char* shownName, bool tclRules) {
    const char* shown = ShowableText(shownName, -1, false);
    LoadedText loaded;
    char reason[256];
    switch (LoadNamedText(name, &loaded, reason, sizeof reason)) {
        case Loaded::kNotFound:
            std::printf("%s: error: file not found\n", shown);
            return Checked::kNotChecked;
        case Loaded::kNotLoaded:
            std::printf("%s: error: %s\n", shown, reason);
            return Checked::kNotChecked;
        case Loaded::kText:
            break;
    }
    const ScanOptions quiet = {};
    ParityStats stats;
    TclSyntaxError error = {};
    if (tclRules)
        ScanTclText(loaded.text, &quiet, &stats, &error);
    else
        ScanText(loaded.text, &quiet, &stats);
    ProblemList list;
    ListProblems(loaded.text, static_cast<std::size_t>(loaded.size), tclRules, stats,
                 tclRules ? &error : nullptr, &list);
    const bool changed = TextChanged(&loaded);
    ReleaseText(&loaded);
    if (changed) {
        std::printf("%s: error: %s\n", shown, kChangedWhileRead);
        return Checked::kNotChecked;
    }
    const int problems = PrintProblems(shownName, list);
    if (list.unread[0]) return Checked::kNotChecked;
    return problems > 0 ? Checked::kProblems : Checked::kClean;
}

struct Outcome {
    bool problems;
    bool notChecked;
};

void Count(Checked checked, Outcome* outcome) {
    if (checked == Checked::kProblems) outcome->problems = true;
    if (checked == Checked::kNotChecked) outcome->notChecked = true;
}

// Checks the Tcl files below the directory, and tells each directory that could not be listed.
void CheckDirectory(const char* directory, bool tclRules, Outcome* outcome) {
    std::vector<FoundEntry> found;
    FindTclFiles(directory, &found);
    for (const FoundEntry& entry : found) {
        if (entry.unlisted) {
            std::printf("%s: error: %s\n", ShowableText(entry.path.c_str(), -1, false),
                        entry.reason.c_str());
            outcome->notChecked = true;
            continue;
        }
        Count(CheckFile(entry.path.c_str(), entry.path.c_str(), tclRules), outcome);
    }
}

}  // namespace

int CheckFiles(const CommandLine& line, int argc, char** argv) {
    Outcome outcome = {};
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (!name) continue;
        if (!IsStandardInputName(name) && platform::IsDirectory(name))
            CheckDirectory(name, line.tclRules, &outcome);
        else
            Count(CheckFile(name, ShownName(line, name), line.tclRules), &outcome);
    }
    if (outcome.problems) return kExitProblems;
    return outcome.notChecked ? kExitNotFound : kExitSuccess;
}
