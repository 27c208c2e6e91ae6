/*
 * Implements the platform interface for tests against one global fake::state, which a test fills
 * before the program runs and inspects afterwards. Most calls append a record to a vector in
 * state, often tagged with the current standard-output offset so that records line up with
 * captured text. Refused operations go through Fail, which leaves state.failureError as the last
 * error. File, directory and mapping calls use the real file system, except that paths listed in
 * state.entries can claim a size. Key presses are handed out only when the program waits for a
 * key.
 */
#include "support/fake_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fake {

// Reset replaces the whole object with its default members.
State state;

void Reset() {
    state = State();
}

std::string Written() {
    std::string all;
    for (const auto& write : state.writes) all += write.bytes;
    return all;
}

long OutputOffset() {
    // The flush makes bytes still held in stdio's buffer count. lseek answers -1 when standard
    // output cannot seek, and ColourRuns treats a negative offset as the current position.
    std::fflush(stdout);
    return static_cast<long>(lseek(STDOUT_FILENO, 0, SEEK_CUR));
}

}  // namespace fake

namespace {

using fake::state;

bool Fail() {
    // Fail returns false so that a refused call can end with return Fail().
    state.lastError = state.failureError;
    return false;
}

bool Valid(platform::Handle handle) {
    return handle != platform::kNoHandle && handle != platform::kInvalidHandle;
}

bool IsConsole(platform::Handle handle) {
    // Only the handle recorded as standard output can be a console; any other handle is treated as
    // a file.
    return Valid(handle) && state.terminal && handle == state.standardOutput;
}

// A console that takes colours, clearing, moves and titles: not a plain terminal.
bool Drawable(platform::Handle handle) {
    return IsConsole(handle) && !state.plainTerminal;
}

void PressNextKey() {
    // With no presses left, the reader gets Esc (27) and ranOutOfKeys is set, so a read always
    // yields a value. Otherwise one press may push several values, such as a prefix and a scan
    // code.
    if (state.keyPresses.empty()) {
        state.ranOutOfKeys = true;
        state.typed.push_back(27);
        return;
    }
    for (int value : state.keyPresses.front()) state.typed.push_back(value);
    state.keyPresses.pop_front();
}

bool InBuffer(platform::Cell cell) {
    // With the default 80 x 25 buffer, column 79 row 24 is inside and column 80 is outside.
    return cell.column >= 0 && cell.row >= 0 && cell.column < state.screen.bufferColumns &&
           cell.row < state.screen.bufferRows;
}

}  // namespace

namespace platform {

Handle StandardOutput() {
    ++state.standardOutputFetches;
    return state.standardOutput;
}

Handle StandardError() {
    return state.standardError;
}

bool ActsOnControlBytes(Handle output) {
    // A separate standard error is judged by errorTerminal alone. When both handles are the same,
    // the standard-output rules apply, under which a plain terminal still acts on control bytes.
    if (output == state.standardError && output != state.standardOutput)
        return Valid(output) && state.errorTerminal;
    return IsConsole(output);
}

bool DrawsOnScreen(Handle output) {
    return Drawable(output);
}

bool SetTextAttribute(Handle output, unsigned attribute) {
    // The change is recorded before the check, so refused changes also show up in attributeChanges
    // and ColourRuns; only an accepted one alters screen.attribute.
    state.attributeChanges.push_back({output, attribute, fake::OutputOffset()});
    if (!Drawable(output)) return Fail();
    state.screen.attribute = static_cast<std::uint16_t>(attribute);
    return true;
}

bool ReadScreenInfo(Handle output, ScreenInfo* info) {
    // IsConsole rather than Drawable is used here, so a plain terminal can still be read.
    if (!info || !IsConsole(output)) return Fail();
    *info = state.screen;
    return true;
}

bool FillCells(Handle output, char character, unsigned attribute, std::uint32_t count, Cell start) {
    // Only the start cell is checked; count is recorded as given and the screen is not changed.
    if (!Drawable(output) || !InBuffer(start)) return Fail();
    state.fills.push_back({output, character, attribute, count, start, fake::OutputOffset()});
    return true;
}

bool SetCursorPosition(Handle output, Cell position) {
    bool done = Drawable(output) && InBuffer(position) && !state.refuseCursorMoves;
    // Every request is recorded, refused ones with done false; the cursor moves only when it is
    // done.
    state.cursorMoves.push_back({output, position, done});
    if (!done) return Fail();
    state.screen.cursor = position;
    return true;
}

bool AllocateConsole() {
    ++state.allocations;
    // This succeeds once, because the handle is cleared as it becomes standard output.
    if (state.consoleToAllocate == kNoHandle) return Fail();
    state.standardOutput = state.consoleToAllocate;
    state.consoleToAllocate = kNoHandle;
    return true;
}

bool WriteBytes(Handle output, const char* bytes, std::uint32_t count) {
    if (!Valid(output) || state.refuseWrites) return Fail();
    // Nothing reaches the real standard output; the bytes are only recorded, with the offset
    // standard output had at the time.
    state.writes.push_back({output, std::string(bytes, count), fake::OutputOffset()});
    return true;
}

std::int32_t ReadStandardInput(char* buffer, std::uint32_t capacity) {
    std::size_t count = state.input.size() - state.inputRead;
    // An error comes only once the bytes are out; otherwise 0 marks the end. For example, input
    // "hello" with inputChunk 2 and capacity 10 gives 2, 2, 1 and then 0.
    if (count == 0 && state.inputFails) {
        state.lastError = state.inputError;
        return -1;
    }
    if (count > capacity) count = capacity;
    if (state.inputChunk > 0 && count > state.inputChunk) count = state.inputChunk;
    if (count > 0) std::memcpy(buffer, state.input.data() + state.inputRead, count);
    state.inputRead += count;
    return static_cast<std::int32_t>(count);
}

bool StandardInputWaiting() {
    // When none are left, the input ends next.
    return state.inputAlwaysWaits || state.inputRead < state.input.size();
}

bool SetTitle(const char* title) {
    if (!Drawable(state.standardOutput)) return Fail();
    state.titles.push_back(title);
    return true;
}

Window FindConsoleWindow(const char* title) {
    // Only the most recent title finds the window.
    return !state.titles.empty() && state.titles.back() == title ? state.consoleWindow : kNoWindow;
}

void RemoveWindowIcon(Window window, IconSize size) {
    state.iconRemovals.push_back({window, size});
}

std::uint32_t LastErrorCode() {
    return state.lastError;
}

char* SystemErrorText(std::uint32_t /*code*/) {
    // The code is ignored. Each text is a strdup copy counted in textsHandedOut and must go back
    // through ReleaseSystemErrorText, which frees it and counts it in textsReleased.
    if (state.lookupError != 0) state.lastError = state.lookupError;
    if (!state.systemText) return nullptr;
    ++state.textsHandedOut;
    return strdup(state.systemText);
}

void ReleaseSystemErrorText(char* text) {
    ++state.textsReleased;
    std::free(text);
}

void ShowNotice(const char* caption, const char* body) {
    state.notices.push_back({caption, body});
}

bool FindEntry(const char* path, std::int64_t* size) {
    if (!path) return false;
    // A listed entry wins over the real file system. A real path that is not a regular file
    // reports size 0.
    auto known = state.entries.find(path);
    if (known != state.entries.end()) {
        if (size) *size = known->second;
        return true;
    }
    struct stat st;
    if (stat(path, &st) != 0) return false;
    if (size) *size = S_ISREG(st.st_mode) ? st.st_size : 0;
    return true;
}

int PathLimit() {
    return state.pathLimit;
}

char PathSeparator() {
    return '/';
}

void SleepMilliseconds(unsigned milliseconds) {
    state.sleeps.push_back(milliseconds);
    // A sleep while waiting lets the next press arrive, so a KeyHit after a sleep can see it.
    if (state.keyboardOpen && state.typed.empty()) PressNextKey();
}

bool OpenKeyboard() {
    state.keyboardOpen = state.keyboardPresent;
    return state.keyboardOpen;
}

void CloseKeyboard() {
    state.keyboardOpen = false;
}

bool KeyHit() {
    return state.keyboardOpen && !state.typed.empty();
}

int ReadKey() {
    if (!state.keyboardOpen) return -1;
    // A read with nothing typed takes the next press at once, or Esc when none are left.
    if (state.typed.empty()) PressNextKey();
    int value = state.typed.front();
    state.typed.pop_front();
    return value;
}

bool ClosesPager(int key) {
    return state.quitKeys && (key == 'q' || key == 'Q');
}

// The real file, opened; a path among the entries claims the size given there.
bool OpenFile(const char* path, OpenedFile* file) {
    *file = OpenedFile{};
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. A null path gives EINVAL as
    // the last error, while other failures give errno.
    const int fd = path ? open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        state.lastError = static_cast<std::uint32_t>(path ? errno : EINVAL);
        if (fd >= 0) close(fd);
        return false;
    }
    file->handle = fd;
    auto known = state.entries.find(path);
    // An entry overrides only the size, which then drives the empty and too-large checks; the
    // descriptor is still the real file.
    file->size = known != state.entries.end() ? known->second : st.st_size;
    if (S_ISDIR(st.st_mode))
        file->problem = FileProblem::kDirectory;
    else if (!S_ISREG(st.st_mode))
        file->problem = FileProblem::kNotRegular;
    else if (file->size == 0)
        file->problem = FileProblem::kEmpty;
    else if (file->size > INT32_MAX)
        file->problem = FileProblem::kTooLarge;
    else
        file->problem = FileProblem::kNone;
    ++state.openFiles;
    return true;
}

std::int64_t ReadOpenedFile(const OpenedFile* file, char* bytes, std::int64_t count) {
    if (!file || file->handle < 0) return -1;
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t got = read(static_cast<int>(file->handle), bytes + done,
                                 static_cast<std::size_t>(count - done));
        // Short reads are retried. The end of the file returns the bytes read so far, while an
        // error returns -1 even after partial data.
        if (got <= 0) return got < 0 ? -1 : done;
        done += got;
    }
    return done;
}

void CloseFile(OpenedFile* file) {
    if (!file || file->handle == kInvalidHandle) return;
    close(static_cast<int>(file->handle));
    *file = OpenedFile{};
    // openFiles counts only files opened by OpenFile and not yet closed.
    --state.openFiles;
}

bool MapOpenedFile(OpenedFile* opened, MappedFile* file) {
    *file = MappedFile{};
    // Only a file with no problem can be mapped. It is reread through its /proc/self/fd path, and
    // on success it is closed, so the caller's OpenedFile is reset and openFiles drops; on failure
    // it stays open.
    if (state.mapFails || !opened || opened->problem != FileProblem::kNone) return false;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", static_cast<int>(opened->handle));
    if (!MapFile(path, file)) return false;
    CloseFile(opened);
    return true;
}

int OnlineProcessors() {
    return state.processors;
}

// The workers one after another on the calling thread, so that a test sees every order of
// events it sets up.
int RunWorkers(int workers, void (*work)(void* context, int worker), void* context) {
    // At least one worker always runs, and the count used is recorded in workersRun.
    if (workers < 1) workers = 1;
    state.workersRun.push_back(workers);
    for (int i = 0; i < workers; ++i) work(context, i);
    return workers;
}

bool MapFile(const char* path, MappedFile* file) {
    *file = MappedFile{};
    struct stat st;
    if (state.mapFails || !path || stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    // calloc of size + 1 leaves a zero after the contents. For example, a 10-byte file gives size
    // 10 and length 11.
    char* bytes = static_cast<char*>(std::calloc(static_cast<std::size_t>(st.st_size) + 1, 1));
    const std::size_t read = std::fread(bytes, 1, static_cast<std::size_t>(st.st_size), f);
    std::fclose(f);
    // A short read releases the block, so nothing is counted in mappedFiles.
    if (read != static_cast<std::size_t>(st.st_size)) {
        std::free(bytes);
        return false;
    }
    file->bytes = bytes;
    file->size = st.st_size;
    file->length = st.st_size + 1;
    ++state.mappedFiles;
    return true;
}

bool MappedFileChanged(const MappedFile* file) {
    // Only a mapped file can report a change, and then only when the test sets mappedFilesChange.
    return file && file->bytes && state.mappedFilesChange;
}

void UnmapFile(MappedFile* file) {
    if (!file || !file->bytes) return;
    // The const_cast is needed because MapFile handed out a heap block through a const pointer.
    std::free(const_cast<char*>(file->bytes));
    *file = MappedFile{};
    --state.mappedFiles;
}

// The real file system, looked at without opening anything.
FileProblem ExamineFile(const char* path) {
    // The same checks in the same order as OpenFile, but state.entries is never consulted, so the
    // real size decides between kEmpty and kTooLarge.
    struct stat st;
    if (!path || stat(path, &st) != 0) {
        state.lastError = static_cast<std::uint32_t>(errno);
        return FileProblem::kSystem;
    }
    if (S_ISDIR(st.st_mode)) return FileProblem::kDirectory;
    if (!S_ISREG(st.st_mode)) return FileProblem::kNotRegular;
    if (st.st_size == 0) return FileProblem::kEmpty;
    return st.st_size > INT32_MAX ? FileProblem::kTooLarge : FileProblem::kNone;
}

bool StandardInputIsTerminal() {
    return state.inputTerminal;
}

const char* EndOfInputKeys() {
    return "Ctrl+D";
}

bool IsDirectory(const char* path) {
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The real file system, each entry looked at as the POSIX backend does.
bool ListDirectory(const char* path, EntryVisitor visit, void* context) {
    // On failure errno becomes the last error and the visitor is never called.
    DIR* listing = path ? opendir(path) : nullptr;
    if (!listing) {
        state.lastError = static_cast<std::uint32_t>(errno);
        return false;
    }
    while (const struct dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        EntryKind kind = EntryKind::kOther;
        if (fstatat(dirfd(listing), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            const bool link = S_ISLNK(st.st_mode);
            // A symbolic link is judged by its target, so a broken link gets mode 0 and stays
            // kOther.
            if (link && fstatat(dirfd(listing), name.c_str(), &st, 0) != 0) st.st_mode = 0;
            if (S_ISREG(st.st_mode)) kind = EntryKind::kFile;
            // A link to a directory stays kOther, so it is not treated as a directory, while a
            // link to a file counts as a file.
            if (S_ISDIR(st.st_mode) && !link) kind = EntryKind::kDirectory;
        }
        visit(context, name.c_str(), kind);
    }
    closedir(listing);
    return true;
}

bool CaptureProgramOutput(const char* const* argv, char** output, std::int64_t* size) {
    std::vector<std::string> command;
    // argv must end with a null pointer; every command is recorded even when it fails.
    for (const char* const* a = argv; *a; ++a) command.push_back(*a);
    state.programs.push_back(command);
    *output = nullptr;
    *size = 0;
    if (!state.programRuns) return false;
    *output = static_cast<char*>(std::malloc(state.programOutput.size() + 1));
    std::memcpy(*output, state.programOutput.data(), state.programOutput.size());
    (*output)[state.programOutput.size()] = 0;
    *size = static_cast<std::int64_t>(state.programOutput.size());
    return true;
}

}  // namespace platform
