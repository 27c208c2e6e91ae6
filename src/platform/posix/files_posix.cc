// File system look-ups and waits on POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace {

bool HasWildcard(const char* s) {
    for (; *s; ++s)
        if (*s == '*' || *s == '?') return true;
    return false;
}

// * matches any run of bytes, ? any one byte; nothing else is special.
bool MatchWildcard(const char* pattern, const char* name) {
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

// The directories on a path are walked through, not read: the kernel asks only for search
// permission there (a home directory of mode 711 lets others reach the files below it).
#ifdef O_PATH
constexpr int kWalkFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kWalkFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

std::int64_t EntrySize(const struct stat& st) {
    return S_ISREG(st.st_mode) ? st.st_size : 0;
}

// Opens the directory that holds the last component of path[0, length) and points *last at
// that component. Walks one component at a time, so a path longer than the system's limit
// still resolves. Returns -1 when a directory on the way cannot be searched.
int OpenParent(const char* path, std::size_t length, const char** last) {
    std::size_t lastStart = length;
    while (lastStart > 0 && path[lastStart - 1] != '/') --lastStart;
    *last = path + lastStart;
    int dir = open(path[0] == '/' ? "/" : ".", kWalkFlags);
    std::size_t pos = 0;
    while (dir >= 0 && pos < lastStart) {
        std::size_t end = pos;
        while (end < lastStart && path[end] != '/') ++end;
        if (end > pos) {
            char component[NAME_MAX + 1];
            if (end - pos > NAME_MAX) {
                close(dir);
                errno = ENAMETOOLONG;
                return -1;
            }
            std::memcpy(component, path + pos, end - pos);
            component[end - pos] = 0;
            int next = openat(dir, component, kWalkFlags);
            close(dir);
            dir = next;
        }
        pos = end + 1;
    }
    return dir;
}

// Lists the directory, which takes read permission on it, for the first entry that matches.
bool FindWildcardEntry(int dir, const char* pattern, std::int64_t* size) {
    const int readable = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(dir);
    if (readable < 0) return false;
    DIR* listing = fdopendir(readable);
    if (!listing) {
        close(readable);
        return false;
    }
    bool found = false;
    while (struct dirent* entry = readdir(listing)) {
        if (!MatchWildcard(pattern, entry->d_name)) continue;
        struct stat st;
        if (fstatat(dirfd(listing), entry->d_name, &st, 0) != 0 &&
            fstatat(dirfd(listing), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (size) *size = EntrySize(st);
        found = true;
        break;
    }
    closedir(listing);
    return found;
}

}  // namespace

namespace platform {

bool FindEntry(const char* path, std::int64_t* size) {
    if (!path || !*path) return false;
    std::size_t length = std::strlen(path);
    bool mustBeDirectory = false;
    while (length > 1 && path[length - 1] == '/') {  // "dir/" names dir
        --length;
        mustBeDirectory = true;
    }
    const char* last = nullptr;
    int dir = OpenParent(path, length, &last);
    if (dir < 0) return false;
    if (HasWildcard(last)) return FindWildcardEntry(dir, last, size);

    char name[NAME_MAX + 1];
    std::size_t nameLength = length - static_cast<std::size_t>(last - path);
    if (nameLength > NAME_MAX) {
        close(dir);
        return false;
    }
    std::memcpy(name, last, nameLength);
    name[nameLength] = 0;
    if (nameLength == 0) std::strcpy(name, ".");  // the path was "/"
    struct stat st;
    bool found = fstatat(dir, name, &st, 0) == 0 && (!mustBeDirectory || S_ISDIR(st.st_mode));
    close(dir);
    if (found && size) *size = EntrySize(st);
    return found;
}

int PathLimit() {
    return PATH_MAX;
}

char PathSeparator() {
    return '/';
}

void SleepMilliseconds(unsigned milliseconds) {
    struct timespec wait;
    wait.tv_sec = milliseconds / 1000;
    wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

bool OpenFile(const char* path, OpenedFile* file) {
    *file = OpenedFile{};
    if (!path) {
        errno = EINVAL;
        return false;
    }
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return false;
    }
    file->handle = fd;
    file->size = st.st_size;
    file->stamp = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (S_ISDIR(st.st_mode))
        file->problem = FileProblem::kDirectory;
    else if (!S_ISREG(st.st_mode))
        file->problem = FileProblem::kNotRegular;
    else if (st.st_size == 0)
        file->problem = FileProblem::kEmpty;
    else if (st.st_size > INT32_MAX)
        file->problem = FileProblem::kTooLarge;
    else
        file->problem = FileProblem::kNone;
    return true;
}

std::int64_t ReadOpenedFile(const OpenedFile* file, char* bytes, std::int64_t count) {
    if (!file || file->handle < 0 || file->handle > INT32_MAX || count < 0) {
        errno = EBADF;
        return -1;
    }
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t wanted = count - done;
        const ssize_t got =
            read(static_cast<int>(file->handle), bytes + done, static_cast<std::size_t>(wanted));
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += got;
        // A regular file reads short only at its end: no second call to be told so.
        if (got < wanted) break;
    }
    return done;
}

void CloseFile(OpenedFile* file) {
    if (!file || file->handle == kInvalidHandle) return;
    close(static_cast<int>(file->handle));
    *file = OpenedFile{};
}

FileProblem ExamineFile(const char* path) {
    OpenedFile file;
    if (!OpenFile(path, &file)) return FileProblem::kSystem;
    const FileProblem problem = file.problem;
    const int error = errno;
    CloseFile(&file);
    errno = error;
    return problem;
}

}  // namespace platform
