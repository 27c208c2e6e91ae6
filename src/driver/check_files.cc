#include "driver/check_files.h"

#include <cstdio>

#include "console/console.h"
#include "diagnosis/problems.h"
#include "driver/driver.h"
#include "driver/named_text.h"
#include "parity/loader.h"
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

}  // namespace

int CheckFiles(const CommandLine& line, int argc, char** argv) {
    bool problems = false, notChecked = false;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        switch (CheckFile(argv[i], ShownName(line, argv[i]), line.tclRules)) {
            case Checked::kProblems:
                problems = true;
                break;
            case Checked::kNotChecked:
                notChecked = true;
                break;
            case Checked::kClean:
                break;
        }
    }
    if (problems) return kExitProblems;
    return notChecked ? kExitNotFound : kExitSuccess;
}
