// Bringing the file to be analysed into memory in one piece.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

// 1 when the path (which may hold * and ?) names an entry, a directory included; else 0.
std::int16_t FileExists(const char* path);

// The size in bytes of the entry the path names; 0 for a directory or when nothing is found.
std::int64_t FileSizeOf(const char* path);

// Replaces every occurrence of find in the string, in place.
void ReplaceChar(char* string, char find, char replacement);

// Loads the file whole. With *buffer null, allocates size + 1 zeroed bytes (the text ends with
// a zero byte) and hands them to the caller; otherwise reads into the caller's buffer as it is.
// A cap of 1 or more limits the bytes read; attempts (0 to 100) retries the open a second
// apart. Returns the bytes loaded, 0 or less when nothing was loaded: then a buffer allocated
// here is released and *buffer set back to null.
int LoadFile(const char* path, char** buffer, int cap, const char* mode, int attempts);

// The whole text of a file for one scan, ended by a zero byte: mapped when the system can,
// else read into a heap block.
struct LoadedText {
    const char* text;
    int size;
    platform::MappedFile mapping;
    char* block;       // the heap block that holds a text that was read, to give back
    bool readChanged;  // the block's read found fewer or more bytes than the file's size
};

// Files of this size and more are mapped; smaller ones are read, which costs fewer calls.
constexpr std::int64_t kMapFrom = 1 << 20;

// Loads the file whole for reading only. Results as LoadFile's with no cap, mode "rb" and a
// single open attempt: the bytes loaded, 0 or less when nothing was loaded (loaded->text null).
// The name is opened as it is: a name with wildcards loads nothing (FileExists and
// DescribeLoadFailure tell more). A file of mapFrom bytes or more is mapped when the system can.
// A file that changes meanwhile never ends the process; TextChanged tells.
int LoadText(const char* path, LoadedText* loaded, std::int64_t mapFrom = kMapFrom);

// The name that stands for standard input: "-".
bool IsStandardInputName(const char* name);

// The most bytes a text may hold: a file of 2 GiB or more is not loaded.
constexpr std::int64_t kLargestText = INT32_MAX;

// Reads standard input to its end into a zero-ended heap block, as LoadText loads a file: the
// bytes read; 0 when there were none, -1 when there are more than limit, -2 when it could not be
// read (then reason holds why), in which cases nothing is loaded.
int LoadStandardInput(LoadedText* loaded, char* reason, std::size_t reasonSize,
                      std::int64_t limit = kLargestText);

// Why a text is not reported on: TextChanged said so.
constexpr const char* kChangedWhileRead = "changed while it was read";

// Whether the file changed while it was loaded or since: its text may mix the old and the new,
// or end early, and nothing found in it stands. Asked after the last read of the text.
bool TextChanged(const LoadedText* loaded);

// Gives the memory back and clears the record.
void ReleaseText(LoadedText* loaded);

// Why LoadText loaded nothing from an existing path, as the end of a line for the user such as
// "Is a directory" or the system's text for a failed open, cut to fit the reason's size.
void DescribeLoadFailure(const char* path, char* reason, std::size_t size);

// Whether the bytes look like UTF-16: they start with its byte order mark, or in their first
// 256 bytes (8 at least) one byte of each pair is nearly always zero and the other nearly never,
// as in UTF-16 text of mostly ASCII characters.
bool LooksLikeUtf16(const char* bytes, int size);
