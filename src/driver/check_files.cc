#include "driver/check_files.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "console/console.h"
#include "diagnosis/problems.h"
#include "driver/driver.h"
#include "driver/named_text.h"
#include "driver/tree_walk.h"
#include "parity/loader.h"
#include "platform/platform.h"

namespace {

enum class Checked { kClean, kProblems, kNotChecked };

enum class Outcome { kListed, kNotFound, kNotLoaded, kChanged, kUnlisted };

// One file to check: a name given, or a file found in a directory given, or a directory there
// that could not be listed.
struct Item {
    std::string path;   // what is loaded
    std::string shown;  // the name its lines show
    bool unlisted;
    std::string reason;  // why the directory could not be listed
};

// What checking one item found, kept until its lines are printed.
struct FileResult {
    Outcome outcome;
    char reason[256];  // why it was not loaded
    ProblemList list;
};

// Files checked ahead of the first one not yet printed, per worker: enough that workers seldom
// wait for a slow file, few enough that what waits to be printed stays small.
constexpr int kWindowPerWorker = 128;

// One /E run over many names: workers take the next name in turn, and the lines of each file are
// printed in the order of the names, by whichever worker finds the next file done.
struct FileRun {
    const Item* items;
    int count;
    bool tclRules;
    int window;
    FileResult* results;           // window slots: name i in slot i % window
    std::atomic<bool>* done;       // the slot holds the result of the name it stands for
    std::atomic<int> nextToTake;   // the next name a worker takes
    std::atomic<int> nextToPrint;  // the first name whose lines are not printed yet
    std::atomic<bool> printing;    // a worker is printing
    bool problems;                 // written only by the worker that prints
    bool notChecked;
};

// Loads, scans and lists the problems of one file; nothing is printed and no state is shared.
void CheckFile(const Item& item, bool tclRules, FileResult* result) {
    if (item.unlisted) {
        result->outcome = Outcome::kUnlisted;
        return;
    }
    LoadedText loaded;
    switch (LoadNamedText(item.path.c_str(), &loaded, result->reason, sizeof result->reason)) {
        case Loaded::kNotFound:
            result->outcome = Outcome::kNotFound;
            return;
        case Loaded::kNotLoaded:
            result->outcome = Outcome::kNotLoaded;
            return;
        case Loaded::kText:
            break;
    }
    DiagnoseText(loaded.text, static_cast<std::size_t>(loaded.size), tclRules, &result->list);
    const bool changed = TextChanged(&loaded);
    ReleaseText(&loaded);
    result->outcome = changed ? Outcome::kChanged : Outcome::kListed;
}

// The lines of one item.
Checked PrintResult(const Item& item, const FileResult& result) {
    const char* name = item.shown.c_str();
    // Why it was not checked; the name is made safe to show only for a line printed (it asks
    // the system where standard output goes, a call a file).
    const char* reason = nullptr;
    switch (result.outcome) {
        case Outcome::kNotFound:
            reason = "file not found";
            break;
        case Outcome::kNotLoaded:
            reason = result.reason;
            break;
        case Outcome::kUnlisted:
            reason = item.reason.c_str();
            break;
        case Outcome::kChanged:
            reason = kChangedWhileRead;
            break;
        case Outcome::kListed:
            break;
    }
    if (reason) {
        std::printf("%s: error: %s\n", ShowableText(name, -1, false), reason);
        return Checked::kNotChecked;
    }
    const ProblemList& list = result.list;
    if (list.count == 0 && !list.unread[0]) return Checked::kClean;  // no line to print
    const int problems = PrintProblems(name, list);
    if (list.unread[0]) return Checked::kNotChecked;
    return problems > 0 ? Checked::kProblems : Checked::kClean;
}

bool NextIsDone(FileRun* run, int next) {
    return next < run->count && run->done[next % run->window].load();
}

// Prints every file done in a row from the first not yet printed. One worker prints at a time;
// a worker that finds another printing leaves it to that one, which looks again after it stops.
void PrintDone(FileRun* run) {
    for (;;) {
        if (run->printing.exchange(true)) return;
        int next = run->nextToPrint.load();
        while (NextIsDone(run, next)) {
            const int slot = next % run->window;
            switch (PrintResult(run->items[next], run->results[slot])) {
                case Checked::kProblems:
                    run->problems = true;
                    break;
                case Checked::kNotChecked:
                    run->notChecked = true;
                    break;
                case Checked::kClean:
                    break;
            }
            run->done[slot].store(false);
            run->nextToPrint.store(++next);
        }
        run->printing.store(false);
        // A file finished while this worker printed, by one that left the printing to it.
        if (!NextIsDone(run, next)) return;
    }
}

void CheckFilesInTurn(void* context, int /*worker*/) {
    FileRun* run = static_cast<FileRun*>(context);
    for (;;) {
        const int index = run->nextToTake.fetch_add(1);
        if (index >= run->count) return;
        // The slot is free once the name a window before this one is printed.
        while (index >= run->nextToPrint.load() + run->window) {
            PrintDone(run);
            if (index >= run->nextToPrint.load() + run->window) platform::SleepMilliseconds(1);
        }
        const int slot = index % run->window;
        CheckFile(run->items[index], run->tclRules, &run->results[slot]);
        run->done[slot].store(true);
        PrintDone(run);
    }
}

// The names given, each directory among them replaced by the Tcl files found below it.
std::vector<Item> ItemsOf(const CommandLine& line, int argc, char** argv, bool* standardInput) {
    std::vector<Item> items;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (!name) continue;
        if (IsStandardInputName(name)) {
            *standardInput = true;
        } else if (platform::IsDirectory(name)) {
            std::vector<FoundEntry> found;
            FindTclFiles(name, &found);
            for (const FoundEntry& entry : found)
                items.push_back({entry.path, entry.path, entry.unlisted, entry.reason});
            continue;
        }
        items.push_back({name, ShownName(line, name), false, std::string()});
    }
    return items;
}

}  // namespace

int CheckFiles(const CommandLine& line, int argc, char** argv) {
    bool standardInput = false;
    const std::vector<Item> items = ItemsOf(line, argc, argv, &standardInput);
    const int count = static_cast<int>(items.size());
    int workers = line.jobs > 0 ? line.jobs : platform::OnlineProcessors();
    // Standard input is read once, by the first "-" in the order given.
    if (standardInput) workers = 1;
    if (workers > count) workers = count;
    if (workers < 1) workers = 1;
    const int window = workers * kWindowPerWorker;

    FileResult* results = static_cast<FileResult*>(std::calloc(window, sizeof(FileResult)));
    std::atomic<bool>* done =
        static_cast<std::atomic<bool>*>(std::malloc(sizeof(std::atomic<bool>) * window));
    if (!results || !done) {
        std::fprintf(stderr, "bracko: out of memory\n");
        std::exit(kExitNotLoaded);
    }
    for (int i = 0; i < window; ++i) new (&done[i]) std::atomic<bool>(false);

    FileRun run;
    run.items = items.data();
    run.count = count;
    run.tclRules = line.tclRules;
    run.window = window;
    run.results = results;
    run.done = done;
    run.nextToTake = 0;
    run.nextToPrint = 0;
    run.printing = false;
    run.problems = false;
    run.notChecked = false;
    platform::RunWorkers(workers, CheckFilesInTurn, &run);
    PrintDone(&run);

    std::free(done);
    std::free(results);
    if (run.problems) return kExitProblems;
    return run.notChecked ? kExitNotFound : kExitSuccess;
}
