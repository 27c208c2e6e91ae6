// Standard input, directory listings and child programs on POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

// Passed to posix_spawnp, so the child gets this process's environment.
extern char** environ;

namespace {

// A FIFO, device or socket counts as kOther.
platform::EntryKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return platform::EntryKind::kFile;
    if (S_ISDIR(mode)) return platform::EntryKind::kDirectory;
    return platform::EntryKind::kOther;
}

// What the entry is; a symbolic link is what it points at, unless that is a directory.
platform::EntryKind KindOfEntry(int dir, const struct dirent* entry) {
    // d_type saves a stat when the listing already knows the kind. DT_UNKNOWN or DT_LNK falls
    // through to fstatat relative to the open directory. A broken link, or a link to a directory,
    // comes out as kOther.
    if (entry->d_type == DT_REG) return platform::EntryKind::kFile;
    if (entry->d_type == DT_DIR) return platform::EntryKind::kDirectory;
    struct stat st;
    if (fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return platform::EntryKind::kOther;
    if (!S_ISLNK(st.st_mode)) return KindOfMode(st.st_mode);
    if (fstatat(dir, entry->d_name, &st, 0) != 0 || S_ISDIR(st.st_mode))
        return platform::EntryKind::kOther;
    return KindOfMode(st.st_mode);
}

// Reads the descriptor to its end into a zero-ended heap block.
bool ReadToEnd(int fd, char** output, std::int64_t* size) {
    // One byte is always kept free for the terminating zero. Example: with 4096 bytes, reads take
    // at most 4095; once length reaches 4095, the block doubles to 8192. A failed allocation or
    // read frees the block and leaves output untouched.
    std::size_t capacity = 4096, length = 0;
    char* block = static_cast<char*>(std::malloc(capacity));
    while (block) {
        if (length + 1 == capacity) {
            char* larger = static_cast<char*>(std::realloc(block, capacity * 2));
            if (!larger) break;
            block = larger;
            capacity *= 2;
        }
        const ssize_t got = read(fd, block + length, capacity - 1 - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        if (got == 0) {
            block[length] = 0;
            *output = block;
            *size = static_cast<std::int64_t>(length);
            return true;
        }
        length += static_cast<std::size_t>(got);
    }
    std::free(block);
    return false;
}

}  // namespace

namespace platform {

bool StandardInputIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
}

const char* EndOfInputKeys() {
    return "Ctrl+D";
}

// stat follows links, so a link to a directory counts. A null path gives false.
bool IsDirectory(const char* path) {
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool ListDirectory(const char* path, EntryVisitor visit, void* context) {
    DIR* listing = path ? opendir(path) : nullptr;
    if (!listing) return false;
    bool listed = true;
    for (;;) {
        // Cleared before each readdir so that a null return with errno still 0 means the end of
        // the listing, not an error.
        errno = 0;
        const struct dirent* entry = readdir(listing);
        if (!entry) {
            listed = errno == 0;
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        visit(context, name, KindOfEntry(dirfd(listing), entry));
    }
    // Kept across closedir so the caller sees the readdir error.
    const int error = errno;
    closedir(listing);
    errno = error;
    return listed;
}

// The child's stdin and stderr are /dev/null and its stdout is the pipe; O_CLOEXEC keeps the child
// from holding any other pipe end. The write end is closed right after the spawn, so the read ends
// once the child's copy closes. Success needs a full read and exit status 0; otherwise output is
// freed and reset.
bool CaptureProgramOutput(const char* const* argv, char** output, std::int64_t* size) {
    *output = nullptr;
    *size = 0;
    int pipeEnds[2];
    if (!argv || !argv[0] || pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child;
    const int spawned =
        posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return false;
    }
    const bool read = ReadToEnd(pipeEnds[0], output, size);
    close(pipeEnds[0]);
    int status = 0;
    pid_t waited;
    // Retried on EINTR so the child is always reaped.
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (read && waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    std::free(*output);
    *output = nullptr;
    *size = 0;
    return false;
}

}  // namespace platform
