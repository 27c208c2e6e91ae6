#include "driver/tree_walk.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "tcl/tcl_files.h"

namespace {

// What git does not ignore in one work tree: the paths "git ls-files" lists there, relative to
// base, and every directory on their way.
struct GitView {
    std::string base;
    std::vector<std::string> kept;  // sorted
};

// Asks git what it keeps in the directory: the tracked files and the untracked ones it does
// not ignore. False when the directory is in no work tree, or git cannot be run.
bool AskGit(const std::string& directory, GitView* view) {
    const char* const command[] = {"git",      "-C",       directory.c_str(),    "ls-files", "-z",
                                   "--cached", "--others", "--exclude-standard", nullptr};
    char* output = nullptr;
    std::int64_t size = 0;
    if (!platform::CaptureProgramOutput(command, &output, &size)) return false;
    view->base = directory;
    view->kept.clear();
    for (std::int64_t at = 0; at < size;) {
        std::string path(output + at);
        at += static_cast<std::int64_t>(path.size()) + 1;
        if (!path.empty() && path.back() == '/') path.pop_back();  // a work tree inside
        for (std::size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            view->kept.push_back(path.substr(0, slash));
        if (!path.empty()) view->kept.push_back(path);
    }
    std::free(output);
    std::sort(view->kept.begin(), view->kept.end());
    view->kept.erase(std::unique(view->kept.begin(), view->kept.end()), view->kept.end());
    return true;
}

bool GitKeeps(const GitView& view, const std::string& path) {
    // path lies below view.base: it starts with it, then a separator unless base ends in one.
    std::size_t skip = view.base.size();
    if (skip < path.size() && (path[skip] == '/' || path[skip] == '\\')) ++skip;
    const std::string relative = path.substr(skip);
    return std::binary_search(view.kept.begin(), view.kept.end(), relative);
}

// A directory waiting to be listed, and the git view that judges what is in it (-1: none).
struct Pending {
    std::string path;
    int view;
};

struct Listing {
    std::vector<std::string> files;
    std::vector<std::string> directories;
    bool inWorkTree;  // a .git entry: the directory is the top of a work tree
};

void Collect(void* context, const char* name, platform::EntryKind kind) {
    Listing* listing = static_cast<Listing*>(context);
    if (std::strcmp(name, ".git") == 0) listing->inWorkTree = true;
    if (kind == platform::EntryKind::kFile) listing->files.push_back(name);
    if (kind == platform::EntryKind::kDirectory && name[0] != '.')
        listing->directories.push_back(name);
}

// Whether the file is a Tcl script by its first lines.
bool ReadsLikeTclScript(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char head[kScriptHeadBytes];
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return StartsLikeTclScript(head, got);
}

std::string Join(const std::string& directory, const std::string& name) {
    if (!directory.empty() && (directory.back() == '/' || directory.back() == '\\'))
        return directory + name;
    return directory + "/" + name;
}

void Unlisted(const std::string& path, std::vector<FoundEntry>* found) {
    char* text = platform::SystemErrorText(platform::LastErrorCode());
    std::string reason = text ? text : "cannot be listed";
    if (text) platform::ReleaseSystemErrorText(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    found->push_back({path, true, reason});
}

}  // namespace

void FindTclFiles(const char* directory, std::vector<FoundEntry>* found) {
    found->clear();
    std::vector<GitView> views(1);
    if (!AskGit(directory, &views[0])) views.clear();
    // The directories still to list: a stack on the heap, however deep the tree.
    std::vector<Pending> pending = {{directory, views.empty() ? -1 : 0}};
    while (!pending.empty()) {
        const Pending here = pending.back();
        pending.pop_back();
        Listing listing = {};
        if (!platform::ListDirectory(here.path.c_str(), Collect, &listing)) {
            Unlisted(here.path, found);
            continue;
        }
        int view = here.view;
        // A work tree of its own below the first: git there tells what it ignores.
        if (listing.inWorkTree && here.path != directory) {
            GitView inner;
            if (AskGit(here.path, &inner)) {
                views.push_back(inner);
                view = static_cast<int>(views.size()) - 1;
            }
        }
        for (const std::string& name : listing.directories) {
            const std::string path = Join(here.path, name);
            if (view < 0 || GitKeeps(views[view], path)) pending.push_back({path, view});
        }
        for (const std::string& name : listing.files) {
            const std::string path = Join(here.path, name);
            if (view >= 0 && !GitKeeps(views[view], path)) continue;
            if (IsTclFileName(name.c_str()) || ReadsLikeTclScript(path))
                found->push_back({path, false, std::string()});
        }
    }
    std::sort(found->begin(), found->end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.path < b.path; });
}
