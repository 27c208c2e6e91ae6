// File system look-ups and waits on Windows.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

// The path goes to FindFirstFileA as a search pattern, so the first entry it matches answers; only
// existence and size are read, and the search is closed at once.
bool FindEntry(const char* path, std::int64_t* size) {
    if (!path || !*path) return false;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(path, &entry);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    // A directory reports size 0; a file's size joins the two 32-bit halves, so high 1 and low 5
    // give 4294967301.
    if (size) {
        bool directory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        *size =
            directory
                ? 0
                : static_cast<std::int64_t>(
                      (static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow);
    }
    return true;
}

int PathLimit() {
    return MAX_PATH;
}

char PathSeparator() {
    return '\\';
}

void SleepMilliseconds(unsigned milliseconds) {
    Sleep(milliseconds);
}

}  // namespace platform

namespace platform {

// The file is reset first, so a caller sees an empty OpenedFile on every failure.
bool OpenFile(const char* path, OpenedFile* file) {
    *file = OpenedFile{};
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Sharing read and write lets other programs keep the file open and writing while it is read.
    HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    file->handle = reinterpret_cast<Handle>(handle);
    LARGE_INTEGER size;
    FILETIME written;
    // A pipe or character device still counts as opened, with its handle kept, but is marked
    // kNotRegular and gets no size or stamp.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        file->problem = FileProblem::kNotRegular;
    } else if (!GetFileSizeEx(handle, &size) || !GetFileTime(handle, nullptr, nullptr, &written)) {
        // The error is saved around CloseFile, which may overwrite the last error code.
        const DWORD error = GetLastError();
        CloseFile(file);
        SetLastError(error);
        return false;
    } else {
        file->size = size.QuadPart;
        // The stamp is the last-write FILETIME as one 64-bit count of 100-nanosecond ticks.
        file->stamp = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime);
        // Sizes above INT32_MAX are flagged rather than refused, so the caller decides; the handle
        // stays open in every case that returns true.
        if (size.QuadPart == 0)
            file->problem = FileProblem::kEmpty;
        else if (size.QuadPart > INT32_MAX)
            file->problem = FileProblem::kTooLarge;
        else
            file->problem = FileProblem::kNone;
    }
    return true;
}

// Returns the bytes read, fewer than count at the file's end, or -1 on a failed read, even after
// earlier chunks succeeded.
std::int64_t ReadOpenedFile(const OpenedFile* file, char* bytes, std::int64_t count) {
    if (!file || file->handle == kInvalidHandle || count < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    HANDLE handle = reinterpret_cast<HANDLE>(file->handle);
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t left = count - done;
        // ReadFile takes a DWORD count, so large reads go in chunks of at most 0x40000000; 3 GiB
        // needs three reads.
        const DWORD wanted = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD got = 0;
        if (!::ReadFile(handle, bytes + done, wanted, &got, nullptr)) return -1;
        done += got;
        if (got < wanted) break;  // the file's end
    }
    return done;
}

// The reset leaves kInvalidHandle behind, so a second call returns early and the handle is never
// closed twice.
void CloseFile(OpenedFile* file) {
    if (!file || file->handle == kInvalidHandle) return;
    CloseHandle(reinterpret_cast<HANDLE>(file->handle));
    *file = OpenedFile{};
}

// A read-only view cannot reach past the file's end, where the scan needs a zero byte, so
// the Windows build reads the file whole instead (the loader's fallback).
bool MapFile(const char*, MappedFile* file) {
    *file = MappedFile{};
    return false;
}

bool MapOpenedFile(OpenedFile*, MappedFile* file) {
    *file = MappedFile{};
    return false;
}

// Nothing is ever mapped on this build, so nothing can change.
bool MappedFileChanged(const MappedFile*) {
    return false;
}

void UnmapFile(MappedFile* file) {
    if (file) *file = MappedFile{};
}

// Directories are answered from the attributes before any open, so only plain paths reach
// CreateFileA.
FileProblem ExamineFile(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return FileProblem::kSystem;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileProblem::kDirectory;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FileProblem::kSystem;
    LARGE_INTEGER size;
    FileProblem problem = FileProblem::kNone;
    if (GetFileType(file) != FILE_TYPE_DISK)
        problem = FileProblem::kNotRegular;
    else if (!GetFileSizeEx(file, &size))
        problem = FileProblem::kSystem;
    else if (size.QuadPart == 0)
        problem = FileProblem::kEmpty;
    else if (size.QuadPart > INT32_MAX)
        problem = FileProblem::kTooLarge;
    // Saved around CloseHandle so the caller still sees the error behind kSystem.
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return problem;
}

}  // namespace platform
