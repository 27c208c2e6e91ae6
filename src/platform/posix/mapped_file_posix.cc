// Files mapped whole into memory on POSIX, guarded against the file shrinking under the mapping.
//
// A page of a mapped file past the file's end raises SIGBUS when it is read: a file truncated
// while it is scanned would end the process. While a file is mapped, a SIGBUS handler looks at
// where the fault fell; inside a mapping it lays zero pages over the rest of it and notes the
// fault, and the read runs again and finds zero bytes, which end the text. A fault anywhere
// else goes to the action there was before.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/platform.h"

namespace {

// The mappings of files now mapped. A slot is written only while no byte of its file is read,
// under guardLock (workers map files at once); the handler reads them.
struct Guard {
    std::uintptr_t start;
    std::uintptr_t end;  // the end of the file's pages; the zero pages after them never fault
    volatile sig_atomic_t inUse;
    volatile sig_atomic_t faulted;
};

constexpr int kGuards = 64;  // more files mapped at once are read into memory instead
Guard guards[kGuards];
int guardsInUse = 0;
pthread_mutex_t guardLock = PTHREAD_MUTEX_INITIALIZER;
std::uintptr_t pageSize = 4096;
struct sigaction previousAction;

void OnBusError(int signal, siginfo_t* info, void* /*context*/) {
    const int savedErrno = errno;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (info->si_code > 0) {  // a fault, not a signal someone sent
        for (Guard& guard : guards) {
            if (!guard.inUse || at < guard.start || at >= guard.end) continue;
            const std::uintptr_t page = at & ~(pageSize - 1);
            // The file ends before this page now: zeros from here on. mmap is a plain system
            // call on the systems this runs on, safe in a handler.
            void* zeros = mmap(reinterpret_cast<void*>(page), guard.end - page, PROT_READ,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
            if (zeros == MAP_FAILED) break;
            guard.faulted = 1;
            errno = savedErrno;
            return;
        }
    }
    // Not ours, or no memory for the zeros: the fault happens again under the action there was
    // before, and a signal that was sent is sent again.
    sigaction(SIGBUS, &previousAction, nullptr);
    if (info->si_code <= 0) raise(signal);
    errno = savedErrno;
}

// A guard for the file's pages; -1 when every one is taken or the handler cannot be set.
int TakeGuard(std::uintptr_t start, std::uintptr_t end) {
    pthread_mutex_lock(&guardLock);
    int slot = 0;
    while (slot < kGuards && guards[slot].inUse) ++slot;
    if (slot < kGuards && guardsInUse == 0) {
        struct sigaction action = {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGBUS, &action, &previousAction) != 0) slot = kGuards;
    }
    if (slot < kGuards) {
        ++guardsInUse;
        guards[slot].start = start;
        guards[slot].end = end;
        guards[slot].faulted = 0;
        guards[slot].inUse = 1;
    }
    pthread_mutex_unlock(&guardLock);  // in place before any byte is read
    return slot < kGuards ? slot : -1;
}

// The guard of a file's pages; the slot stays the caller's until it releases it.
Guard* GuardOf(const platform::MappedFile* file) {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(file->bytes);
    for (Guard& guard : guards)
        if (guard.inUse && guard.start == start) return &guard;
    return nullptr;
}

void ReleaseGuard(Guard* guard) {
    pthread_mutex_lock(&guardLock);
    guard->inUse = 0;
    if (--guardsInUse == 0) sigaction(SIGBUS, &previousAction, nullptr);
    pthread_mutex_unlock(&guardLock);
}

// The time of the file's last write or truncation. Not the status change time: a rename or a
// new link changes that too, and the bytes stay what they were.
std::int64_t ChangeStamp(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

namespace platform {

bool MapOpenedFile(OpenedFile* opened, MappedFile* file) {
    *file = MappedFile{};
    if (!opened || opened->handle == kInvalidHandle || opened->problem != FileProblem::kNone)
        return false;
    const int fd = static_cast<int>(opened->handle);
    const std::size_t size = static_cast<std::size_t>(opened->size);
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t filePages = (size + page - 1) / page * page;
    // A whole zero page after the file's pages: the rest of the file's last page shows what the
    // file holds there, zeros at first but new bytes when it grows, and the text must still end.
    const std::size_t length = filePages + page;
    pageSize = page;
    // Zero pages for the whole range first, then the file laid over their start; the kernel
    // fills the rest of the file's last page with zeros. All pages are mapped at once, which
    // costs less than taking a fault for each of them during the scan.
    void* area =
        mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) return false;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(area);
    const int slot = TakeGuard(start, start + filePages);
    void* mapped = slot < 0
                       ? MAP_FAILED
                       : mmap(area, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) {
        if (slot >= 0) ReleaseGuard(&guards[slot]);
        munmap(area, length);
        return false;
    }
    file->bytes = static_cast<const char*>(area);
    file->size = static_cast<std::int64_t>(size);
    file->length = static_cast<std::int64_t>(length);
    file->source = fd;
    file->stamp = opened->stamp;
    *opened = OpenedFile{};  // the mapping holds it now
    return true;
}

bool MapFile(const char* path, MappedFile* file) {
    *file = MappedFile{};
    OpenedFile opened;
    if (!OpenFile(path, &opened)) return false;
    if (MapOpenedFile(&opened, file)) return true;
    CloseFile(&opened);
    return false;
}

bool MappedFileChanged(const MappedFile* file) {
    if (!file || !file->bytes) return false;
    const Guard* guard = GuardOf(file);
    if (guard && guard->faulted) return true;
    struct stat st;
    if (fstat(static_cast<int>(file->source), &st) != 0) return true;  // cannot tell: say so
    return st.st_size != file->size || ChangeStamp(st) != file->stamp;
}

void UnmapFile(MappedFile* file) {
    if (!file || !file->bytes) return;
    // The slot is free before the pages are: a new mapping at this address is never taken for
    // this one.
    if (Guard* guard = GuardOf(file)) ReleaseGuard(guard);
    munmap(const_cast<char*>(file->bytes), static_cast<std::size_t>(file->length));
    close(static_cast<int>(file->source));
    *file = MappedFile{};
}

}  // namespace platform
