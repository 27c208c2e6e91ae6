#include "parity/loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

std::int16_t FileExists(const char* path) {
    return platform::FindEntry(path, nullptr) ? 1 : 0;
}

std::int64_t FileSizeOf(const char* path) {
    std::int64_t size = 0;
    return platform::FindEntry(path, &size) ? size : 0;
}

void ReplaceChar(char* string, char find, char replacement) {
    if (!string) return;
    for (; *string; ++string)
        if (*string == find) *string = replacement;
}

int LoadFile(const char* path, char** buffer, int cap, const char* mode, int attempts) {
    if (!path || !*path || !buffer) return 0;

    // A path the system cannot take is refused whole: a cut one could name another file.
    std::size_t pathLength = std::strlen(path);
    char copy[8192];  // above every supported system's path limit
    if (pathLength + 1 > static_cast<std::size_t>(platform::PathLimit()) ||
        pathLength + 1 > sizeof copy)
        return 0;
    std::memcpy(copy, path, pathLength + 1);
    ReplaceChar(copy, '/', platform::PathSeparator());

    if (!FileExists(copy)) return 0;
    std::int64_t fullSize = FileSizeOf(copy);
    if (fullSize <= 0) return static_cast<int>(fullSize);
    if (fullSize > INT32_MAX) return -1;  // nothing to load, never its low 32 bits
    int size = static_cast<int>(fullSize);
    if (cap >= 1 && cap < size) size = cap;

    bool allocatedHere = false;
    if (!*buffer) {
        char* block = static_cast<char*>(std::calloc(static_cast<std::size_t>(size) + 1, 1));
        if (!block) return 0;
        *buffer = block;
        allocatedHere = true;
    }

    if (attempts < 0) attempts = 0;
    if (attempts > 100) attempts = 100;
    std::FILE* file = nullptr;
    if (attempts == 0) {
        file = std::fopen(copy, mode);
    } else {
        for (int i = 0; i < attempts && !file; ++i) {
            file = std::fopen(copy, mode);
            if (!file) platform::SleepMilliseconds(1000);
        }
    }
    if (!file) {
        if (allocatedHere) {
            std::free(*buffer);
            *buffer = nullptr;
        }
        return 0;
    }

    int result = size;
    if (std::fread(*buffer, 1, static_cast<std::size_t>(size), file) == 0) {
        if (allocatedHere) {
            std::free(*buffer);
            *buffer = nullptr;
        }
        result = 0;
    }
    std::fclose(file);
    return result;
}
