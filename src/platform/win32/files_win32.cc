// File system look-ups and waits on Windows.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

bool FindEntry(const char* path, std::int64_t* size) {
    if (!path || !*path) return false;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(path, &entry);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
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

// A read-only view cannot reach past the file's end, where the scan needs a zero byte, so
// the Windows build reads the file whole instead (the loader's fallback).
bool MapFile(const char*, MappedFile* file) {
    *file = MappedFile{};
    return false;
}

bool MappedFileChanged(const MappedFile*) {
    return false;
}

void UnmapFile(MappedFile* file) {
    if (file) *file = MappedFile{};
}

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
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return problem;
}

}  // namespace platform
