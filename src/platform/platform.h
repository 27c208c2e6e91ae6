// The operations bracko needs of the operating system. Everything above src/platform calls
// these and nothing else of the OS; posix/ implements them for Linux terminals, and the
// unit tests link a fake in their place.
#pragma once

#include <cstdint>

namespace platform {

// A handle to an output. Two values are reserved: kNoHandle, for a process without one,
// and kInvalidHandle, for a failed fetch. On POSIX a handle is a file descriptor number.
using Handle = std::intptr_t;
constexpr Handle kNoHandle = 0;
constexpr Handle kInvalidHandle = -1;

// The standard output handle: kNoHandle when the process has none, kInvalidHandle on failure.
Handle StandardOutput();

// Makes a console text attribute (bits 0-3 foreground, 4-7 background, each 1 blue, 2 green,
// 4 red, 8 bright) current for the text written next to standard output. Fails, changing
// nothing, when the handle is not a terminal, so redirected output never holds a colour.
bool SetTextAttribute(Handle output, unsigned attribute);

// Looks up a path whose last component may hold the wildcards * and ?. True when it names
// an entry (a directory included); *size then gets the entry's size in bytes, 0 for anything
// that is not a regular file. With wildcards the first matching entry counts.
bool FindEntry(const char* path, std::int64_t* size);

// The longest path the system takes, its terminating zero included.
int PathLimit();

// The separator of path components.
char PathSeparator();

void SleepMilliseconds(unsigned milliseconds);

// A whole file seen in memory, read-only and private, with zero bytes after its last byte up
// to the end of its last page, and a whole page of them when its size is a multiple of the
// page size: the text always ends with a zero byte.
struct MappedFile {
    const char* bytes;
    std::int64_t size;    // the file's size when it was mapped
    std::int64_t length;  // the bytes mapped, the zeros after the file included
};

// Maps the regular file at path. False, with nothing mapped, when it is no regular file, is
// empty, or cannot be opened or mapped.
bool MapFile(const char* path, MappedFile* file);

// Unmaps a file that MapFile mapped and clears the record; a cleared record is left alone.
void UnmapFile(MappedFile* file);

}  // namespace platform
