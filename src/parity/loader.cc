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

namespace {

constexpr std::size_t kPathCopySize = 8192;  // above every supported system's path limit

// Copies the path with the system's separators. A path the system cannot take is refused
// whole: a cut one could name another file.
bool CopyPath(const char* path, char (&copy)[kPathCopySize]) {
    if (!path || !*path) return false;
    const std::size_t pathLength = std::strlen(path);
    if (pathLength + 1 > static_cast<std::size_t>(platform::PathLimit()) ||
        pathLength + 1 > sizeof copy)
        return false;
    std::memcpy(copy, path, pathLength + 1);
    ReplaceChar(copy, '/', platform::PathSeparator());
    return true;
}

// The vector scans read whole 64-byte blocks, aligned: from the one at or below the text's first
// byte to the one that holds its ending zero. A text read into memory (a file or standard input)
// starts on such a boundary in a heap block of its own and has zeros after it to the end of its
// last block, so that every byte they read is the block's, and written.
constexpr std::size_t kBlock = 64;

// The bytes from the text's start to the end of the block that holds its ending zero.
std::size_t ScanRoom(std::size_t length) {
    return (length + 1 + kBlock - 1) / kBlock * kBlock;
}

// Where the text starts in a heap block of ScanRoom(length) + kBlock - 1 bytes.
char* AlignedText(char* block) {
    return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(block) + kBlock - 1) &
                                   ~std::uintptr_t{kBlock - 1});
}

// Reads the open file whole into a zero-ended heap block, for LoadText when it does not map it.
// A file that no longer holds the bytes it had when it was opened, fewer or more, changed since.
int ReadText(const platform::OpenedFile* file, LoadedText* loaded) {
    const int size = static_cast<int>(file->size);
    // One byte more than the file had, to see it grew.
    const std::size_t room = ScanRoom(static_cast<std::size_t>(size) + 1);
    char* block = static_cast<char*>(std::malloc(room + kBlock - 1));
    if (!block) return 0;
    char* text = AlignedText(block);
    const std::int64_t read = platform::ReadOpenedFile(file, text, std::int64_t{size} + 1);
    if (read < 0) {  // not read, rather than changed
        std::free(block);
        return 0;
    }
    const std::size_t kept = static_cast<std::size_t>(read < size ? read : size);
    std::memset(text + kept, 0, room - kept);
    loaded->readChanged = read != size;
    loaded->text = text;
    loaded->size = size;
    loaded->block = block;
    return size;
}

// The size to load: above 0 when there is something, else what the loader returns.
std::int64_t SizeToLoad(const char* copy) {
    if (!FileExists(copy)) return 0;
    const std::int64_t fullSize = FileSizeOf(copy);
    if (fullSize > INT32_MAX) return -1;  // nothing to load, never its low 32 bits
    return fullSize;
}

// The system's text for the last failed operation, or fallback when it has none.
void DescribeLastError(char* reason, std::size_t size, const char* fallback) {
    char* text = platform::SystemErrorText(platform::LastErrorCode());
    std::snprintf(reason, size, "%s", text ? text : fallback);
    if (text) platform::ReleaseSystemErrorText(text);
    // The system's text may end its line itself.
    std::size_t length = std::strlen(reason);
    while (length > 0 && (reason[length - 1] == '\n' || reason[length - 1] == '\r'))
        reason[--length] = 0;
}

}  // namespace

int LoadFile(const char* path, char** buffer, int cap, const char* mode, int attempts) {
    char copy[kPathCopySize];
    if (!buffer || !CopyPath(path, copy)) return 0;
    const std::int64_t fullSize = SizeToLoad(copy);
    if (fullSize <= 0) return static_cast<int>(fullSize);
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

int LoadText(const char* path, LoadedText* loaded, std::int64_t mapFrom) {
    if (!loaded) return 0;
    *loaded = LoadedText{};
    char copy[kPathCopySize];
    if (!CopyPath(path, copy)) return 0;
    // The name is opened as it is, with no look-up before: one open, one look at what opened.
    platform::OpenedFile file;
    if (!platform::OpenFile(copy, &file)) return 0;
    int loadedSize = 0;
    if (file.problem == platform::FileProblem::kTooLarge) {
        loadedSize = -1;  // nothing to load, never its low 32 bits
    } else if (file.problem == platform::FileProblem::kNone) {
        // Mapped, a large file is neither copied nor held twice, and comes in as fast as it
        // can; a small one costs fewer calls and page faults read.
        platform::MappedFile mapping;
        if (file.size >= mapFrom && platform::MapOpenedFile(&file, &mapping)) {
            loaded->text = mapping.bytes;
            loaded->size = static_cast<int>(mapping.size);
            loaded->mapping = mapping;
            loadedSize = loaded->size;
        } else {
            loadedSize = ReadText(&file, loaded);
        }
    }
    platform::CloseFile(&file);  // a mapping keeps its own
    return loadedSize;
}

bool IsStandardInputName(const char* name) {
    return name && std::strcmp(name, "-") == 0;
}

int LoadStandardInput(LoadedText* loaded, char* reason, std::size_t reasonSize,
                      std::int64_t limit) {
    *loaded = LoadedText{};
    if (reasonSize > 0) reason[0] = 0;
    // The block grows by doubling; one byte more than limit tells that there is too much.
    std::int64_t capacity = 65536, length = 0;
    char* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(capacity)));
    for (;;) {
        if (block && length + 1 == capacity && length <= limit) {
            const std::int64_t larger = capacity * 2 > limit + 2 ? limit + 2 : capacity * 2;
            char* grown = static_cast<char*>(std::realloc(block, static_cast<std::size_t>(larger)));
            if (!grown) std::free(block);
            block = grown;
            capacity = larger;
        }
        if (!block) {
            std::snprintf(reason, reasonSize, "Not enough memory to read it");
            return -2;
        }
        const std::int64_t room = capacity - 1 - length;
        const std::int32_t got = platform::ReadStandardInput(
            block + length, static_cast<std::uint32_t>(room > INT32_MAX ? INT32_MAX : room));
        if (got < 0) {
            std::free(block);
            DescribeLastError(reason, reasonSize, "Cannot be read");
            return -2;
        }
        if (got == 0) break;
        length += got;
        if (length > limit) {
            std::free(block);
            return -1;
        }
    }
    if (length == 0) {
        std::free(block);
        return 0;
    }
    // Fitted to the text, moved to start on a block boundary, with zeros after it (see
    // ScanRoom).
    const std::size_t room = ScanRoom(static_cast<std::size_t>(length));
    char* fit = static_cast<char*>(std::realloc(block, room + kBlock - 1));
    if (!fit) {
        std::free(block);
        std::snprintf(reason, reasonSize, "Not enough memory to read it");
        return -2;
    }
    block = fit;
    char* text = AlignedText(block);
    if (text != block) std::memmove(text, block, static_cast<std::size_t>(length));
    std::memset(text + length, 0, room - static_cast<std::size_t>(length));
    loaded->text = text;
    loaded->size = static_cast<int>(length);
    loaded->block = block;
    return loaded->size;
}

bool TextChanged(const LoadedText* loaded) {
    return loaded && (loaded->readChanged || platform::MappedFileChanged(&loaded->mapping));
}

void ReleaseText(LoadedText* loaded) {
    if (!loaded) return;
    platform::UnmapFile(&loaded->mapping);
    std::free(loaded->block);
    *loaded = LoadedText{};
}

void DescribeLoadFailure(const char* path, char* reason, std::size_t size) {
    if (!reason || size == 0) return;
    char copy[kPathCopySize];
    if (!CopyPath(path, copy)) {
        std::snprintf(reason, size, "File name too long");
        return;
    }
    switch (platform::ExamineFile(copy)) {
        case platform::FileProblem::kDirectory:
            std::snprintf(reason, size, "Is a directory");
            return;
        case platform::FileProblem::kNotRegular:
            std::snprintf(reason, size, "Not a regular file");
            return;
        case platform::FileProblem::kEmpty:
            std::snprintf(reason, size, "File is empty");
            return;
        case platform::FileProblem::kTooLarge:
            std::snprintf(reason, size, "File is 2 GiB or larger, too large to analyse");
            return;
        case platform::FileProblem::kNone:
            std::snprintf(reason, size, "Cannot be read");
            return;
        case platform::FileProblem::kSystem:
            break;
    }
    // A pattern that matched an entry names no file itself.
    if (std::strpbrk(path, "*?")) {
        std::snprintf(reason, size,
                      "A name with wildcards cannot be analysed; give the file's own name");
        return;
    }
    DescribeLastError(reason, size, "Cannot be opened");
}

bool LooksLikeUtf16(const char* bytes, int size) {
    if (!bytes || size < 2) return false;
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    const unsigned char second = static_cast<unsigned char>(bytes[1]);
    if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF)) return true;
    const int pairs = (size < 256 ? size : 256) / 2;
    if (pairs < 4) return false;  // too few bytes to tell
    int zeroEven = 0;
    int zeroOdd = 0;
    for (int i = 0; i < pairs; ++i) {
        zeroEven += bytes[2 * i] == 0;
        zeroOdd += bytes[2 * i + 1] == 0;
    }
    const int mostly = pairs - pairs / 8;  // seven in eight and more
    const int rarely = pairs / 8;
    return (zeroEven >= mostly && zeroOdd <= rarely) || (zeroOdd >= mostly && zeroEven <= rarely);
}
