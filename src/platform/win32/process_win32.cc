// Standard input, directory listings and child programs on Windows.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

// Appends the argument to the command line quoted as the C runtime splits it again: inside
// quotes, a run of backslashes before a quote is doubled and the quote escaped.
void AppendQuoted(char* line, std::size_t* length, const char* argument) {
    line[(*length)++] = '"';
    for (const char* p = argument;; ++p) {
        std::size_t backslashes = 0;
        while (*p == '\\') {
            ++backslashes;
            ++p;
        }
        // Before the closing quote or a quote of the argument, backslashes are doubled.
        const std::size_t copies = (*p == 0 || *p == '"') ? backslashes * 2 : backslashes;
        for (std::size_t i = 0; i < copies; ++i) line[(*length)++] = '\\';
        if (*p == 0) break;
        if (*p == '"') line[(*length)++] = '\\';
        line[(*length)++] = *p;
    }
    line[(*length)++] = '"';
    // Terminated after every argument, so the line is a C string at each step.
    line[*length] = 0;
}

// The arguments as one command line, each quoted; a heap block, or null.
char* CommandLineOf(const char* const* argv) {
    // In the worst case every character doubles, and each argument adds two quotes and a space:
    // 2*len+3, plus 1 for the terminator; "ab" reserves 7 bytes for the 4-byte "ab" in quotes.
    std::size_t capacity = 1;
    for (const char* const* a = argv; *a; ++a) capacity += 2 * std::strlen(*a) + 3;
    char* line = static_cast<char*>(std::malloc(capacity));
    if (!line) return nullptr;
    std::size_t length = 0;
    line[0] = 0;
    for (const char* const* a = argv; *a; ++a) {
        if (length > 0) line[length++] = ' ';
        AppendQuoted(line, &length, *a);
    }
    return line;
}

// Reads until the writer closes, growing the block by doubling; on success *output is a
// NUL-terminated heap block and *size leaves the terminator out; on failure nothing is handed
// back.
bool ReadToEnd(HANDLE from, char** output, std::int64_t* size) {
    std::size_t capacity = 4096, length = 0;
    char* block = static_cast<char*>(std::malloc(capacity));
    while (block) {
        // One byte stays free for the terminator, so 4096 bytes double to 8192 once 4095 are
        // filled.
        if (length + 1 == capacity) {
            char* larger = static_cast<char*>(std::realloc(block, capacity * 2));
            if (!larger) break;
            block = larger;
            capacity *= 2;
        }
        DWORD got = 0;
        const bool ok = ReadFile(from, block + length, static_cast<DWORD>(capacity - 1 - length),
                                 &got, nullptr) != 0;
        // ERROR_BROKEN_PIPE is how ReadFile reports that the child's end is closed, so only other
        // errors fail.
        if (!ok && GetLastError() != ERROR_BROKEN_PIPE) break;
        if (!ok || got == 0) {  // the writer closed its end
            block[length] = 0;
            *output = block;
            *size = static_cast<std::int64_t>(length);
            return true;
        }
        length += got;
    }
    std::free(block);
    return false;
}

}  // namespace

namespace platform {

bool StandardInputIsTerminal() {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

// The keys a user types to end console input, matching the Ctrl+Z check in ReadStandardInput.
const char* EndOfInputKeys() {
    return "Ctrl+Z, then Enter";
}

bool IsDirectory(const char* path) {
    const DWORD attributes = path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Calls visit once for each entry except . and .., and returns true only when the listing ran to
// its end.
bool ListDirectory(const char* path, EntryVisitor visit, void* context) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const std::size_t length = std::strlen(path);
    // Room for the path, a possible separator and "*\0": "C:\dir" becomes "C:\dir\*", and an empty
    // path becomes "*".
    char* pattern = static_cast<char*>(std::malloc(length + 3));
    if (!pattern) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    std::memcpy(pattern, path, length);
    std::size_t end = length;
    if (end > 0 && pattern[end - 1] != '\\' && pattern[end - 1] != '/') pattern[end++] = '\\';
    pattern[end++] = '*';
    pattern[end] = 0;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern, &entry);
    std::free(pattern);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        const char* name = entry.cFileName;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        const DWORD attributes = entry.dwFileAttributes;
        EntryKind kind = EntryKind::kFile;
        // A directory that is a link or a junction is not followed.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryKind::kOther
                                                               : EntryKind::kDirectory;
        visit(context, name, kind);
    } while (FindNextFileA(search, &entry));
    // The loop ends when FindNextFileA fails; ERROR_NO_MORE_FILES means the listing finished, any
    // other code means it broke off, and the code is kept across FindClose.
    const DWORD error = GetLastError();
    FindClose(search);
    SetLastError(error);
    return error == ERROR_NO_MORE_FILES;
}

// Runs argv[0] with no window, NUL as standard input and error, and a pipe as standard output; it
// succeeds only when all output was read and the program exited with 0.
bool CaptureProgramOutput(const char* const* argv, char** output, std::int64_t* size) {
    *output = nullptr;
    *size = 0;
    if (!argv || !argv[0]) return false;
    char* line = CommandLineOf(argv);
    if (!line) return false;
    // Handles made with this can be inherited, because the child takes over its standard handles
    // through inheritance.
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    HANDLE nothing =
        CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    bool ran = false;
    if (nothing != INVALID_HANDLE_VALUE && CreatePipe(&readEnd, &writeEnd, &inherited, 0)) {
        // Only the write end goes to the child; the read end stays with this process alone.
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nothing;
        startup.hStdOutput = writeEnd;
        startup.hStdError = nothing;
        PROCESS_INFORMATION process = {};
        const bool started = CreateProcessA(nullptr, line, nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                            nullptr, nullptr, &startup, &process) != 0;
        // Closed right after the start, so the child holds the only write end and ReadToEnd sees
        // the pipe break when the child exits; if the start failed, it closes here too.
        CloseHandle(writeEnd);
        if (started) {
            // Reading comes before the wait: a child whose output fills the pipe would block while
            // this process waited for it to end.
            const bool read = ReadToEnd(readEnd, output, size);
            WaitForSingleObject(process.hProcess, INFINITE);
            // Starts at 1 so that a failed GetExitCodeProcess counts as failure.
            DWORD code = 1;
            GetExitCodeProcess(process.hProcess, &code);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
            ran = read && code == 0;
        }
        CloseHandle(readEnd);
    }
    if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
    std::free(line);
    // Any output read from a failed run is dropped; free of a null pointer does nothing.
    if (!ran) {
        std::free(*output);
        *output = nullptr;
        *size = 0;
    }
    return ran;
}

}  // namespace platform
