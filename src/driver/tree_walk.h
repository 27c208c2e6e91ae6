// /E on a directory: the Tcl files below it, found without recursion and in sorted order.
#pragma once

#include <string>
#include <vector>

// A file to check, or a directory that could not be listed (reason says why).
struct FoundEntry {
    std::string path;  // the directory as named, '/', and the path below it
    bool unlisted;
    std::string reason;
};

// Walks the directory: its Tcl files (by name or first lines, tcl/tcl_files.h) at every depth,
// and the directories that could not be listed, all sorted by path, byte by byte. Hidden
// directories (a name that starts with '.') below it are skipped, and so are symbolic links to
// directories; in a git work tree, so is whatever git ignores, as git itself tells.
void FindTclFiles(const char* directory, std::vector<FoundEntry>* found);
