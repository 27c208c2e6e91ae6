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

// The standard error handle, likewise.
Handle StandardError();

// Whether the output is a screen that acts on control bytes in the text written to it: an
// escape sequence there would move the cursor, clear the screen or retitle the window. On
// POSIX any terminal; on Windows a console whose output mode processes such sequences. A file
// or a pipe never does.
bool ActsOnControlBytes(Handle output);

// Whether the output is a screen to draw on, with colours, clearing, cursor moves and a title.
// On Windows a console. On POSIX a terminal of a kind that takes escape sequences: TERM is set,
// not empty and not "dumb", and the terminal answers where its cursor is (asked here when what
// was written does not tell). Any other terminal is plain: it gets text and line ends alone, and
// the operations below that would draw (SetTextAttribute, FillCells, SetCursorPosition,
// SetTitle) fail there, writing nothing.
bool DrawsOnScreen(Handle output);

// Makes a console text attribute (bits 0-3 foreground, 4-7 background, each 1 blue, 2 green,
// 4 red, 8 bright) current for the text written next to standard output. Fails, changing
// nothing, when the handle is not a terminal, so redirected output never holds a colour.
bool SetTextAttribute(Handle output, unsigned attribute);

// A cell of the screen buffer, 0-based.
struct Cell {
    std::int16_t column;
    std::int16_t row;
};

// What an output that is a console says about itself. Edges are inclusive buffer cells.
struct ScreenInfo {
    std::int16_t bufferColumns;
    std::int16_t bufferRows;
    Cell cursor;
    std::uint16_t attribute;  // the current text attribute
    std::int16_t windowLeft;
    std::int16_t windowTop;
    std::int16_t windowRight;
    std::int16_t windowBottom;
};

// Fills *info when the handle is a console; fails on a file, a pipe or a bad handle. On a
// terminal the buffer is the window, and the cursor is where the text and moves written since
// the last clear or move put it; the terminal is asked only when they do not tell (at the
// start, after a resize or a stop) and it is not plain, and when it does not answer the cursor
// is the best guess.
bool ReadScreenInfo(Handle output, ScreenInfo* info);

// Writes the character in the attribute into count cells from start on, row after row, up to
// the end of the buffer, without moving the cursor. On a terminal, whose buffer is its window,
// a space over the whole buffer erases the screen; the lines scrolled out of it stay.
bool FillCells(Handle output, char character, unsigned attribute, std::uint32_t count, Cell start);

// Moves the cursor; fails for a cell outside the buffer.
bool SetCursorPosition(Handle output, Cell position);

// Gives the process a console of its own; fails when it has one (on POSIX: always, a process
// keeps the terminal it was started from).
bool AllocateConsole();

// Writes the bytes unchanged, after whatever the standard output stream still holds.
bool WriteBytes(Handle output, const char* bytes, std::uint32_t count);

// Standard input, read as raw bytes as they were written (binary mode on Windows too). Reads
// up to capacity bytes, waiting until at least one is there: the count read, 0 at the end of
// the input (or when the process has none), -1 when the read fails (LastErrorCode tells why).
std::int32_t ReadStandardInput(char* buffer, std::uint32_t capacity);

// Whether a read of standard input would return at once (bytes wait, or the input has ended
// or failed): false when a read would wait for the writer, and when the system cannot tell.
bool StandardInputWaiting();

// Sets the title of the console window; fails when standard output is no console. A terminal
// gets its own title back when the process ends (pushed onto its title stack before the first
// change, popped at the end, also when a signal ends the process).
bool SetTitle(const char* title);

// A top-level window of the system's console; kNoWindow when there is none.
using Window = std::intptr_t;
constexpr Window kNoWindow = 0;

// The console window that shows the given title, or kNoWindow (always on a terminal).
Window FindConsoleWindow(const char* title);

enum class IconSize { kSmall, kBig };

// Takes the small or the big icon off the window.
void RemoveWindowIcon(Window window, IconSize size);

// The error code the last failed operation of this thread left.
std::uint32_t LastErrorCode();

// The system's text for an error code, in a block for ReleaseSystemErrorText; null when the
// system has none.
char* SystemErrorText(std::uint32_t code);
void ReleaseSystemErrorText(char* text);

// Shows a notice with a caption and a body to the user; on POSIX both go to standard error at
// once, and nothing waits for a key.
void ShowNotice(const char* caption, const char* body);

// Looks up a path whose last component may hold the wildcards * and ?. True when it names
// an entry (a directory included); *size then gets the entry's size in bytes, 0 for anything
// that is not a regular file. With wildcards the first matching entry counts.
bool FindEntry(const char* path, std::int64_t* size);

// The longest path the system takes, its terminating zero included.
int PathLimit();

// The separator of path components.
char PathSeparator();

void SleepMilliseconds(unsigned milliseconds);

// The keyboard of the controlling terminal, read a key at a time without echo while it is
// open. A key with a character reads as its code; a key without one as two values, a prefix
// (224 for the navigation keys and arrows, 0 for function keys) and then its scan code.
// OpenKeyboard fails when there is no terminal both to show pages on and to read keys from;
// the terminal gets its own modes back when the keyboard closes, the process ends or a signal
// ends or stops it.
bool OpenKeyboard();
void CloseKeyboard();
// Whether a value is waiting, the scan code of a key whose prefix was read included.
bool KeyHit();
// The next value, waiting for a key when none is there; -1 when the keyboard is not open.
int ReadKey();
// Whether a key value closes a pager as Esc does on this system: q and Q on POSIX, where every
// pager quits with them; none on Windows, whose console pagers take them as any other key.
bool ClosesPager(int key);

// What keeps a file from being read whole, for telling the user why it was not.
enum class FileProblem {
    kNone,        // a regular file, 1 byte up to 2 GiB - 1, that opens for reading
    kDirectory,   // a directory
    kNotRegular,  // a device, a named pipe, a socket
    kEmpty,       // a regular file of no bytes
    kTooLarge,    // a regular file of 2 GiB or more
    kSystem,      // it cannot be opened or examined: LastErrorCode tells why
};

// A file open for reading, and what it was when it was opened.
struct OpenedFile {
    Handle handle = kInvalidHandle;              // kInvalidHandle when nothing is open
    FileProblem problem = FileProblem::kSystem;  // kNone: a regular file that can be read whole
    std::int64_t size = 0;                       // the bytes of a regular file
    std::int64_t stamp = 0;  // its time of last write when it was opened, in nanoseconds
};

// Opens the path for reading, without waiting on a named pipe, and looks at what it names: one
// open and one look at the open file, with no walk over the path's directories (the system
// asks for search permission on them alone). False, with nothing open and LastErrorCode telling
// why, when the path cannot be opened.
bool OpenFile(const char* path, OpenedFile* file);

// Reads from where the last read ended until count bytes are in or the file ends. Returns the
// bytes read, -1 on a failure. A regular file that reads short is at its end: the usual read
// costs one call.
std::int64_t ReadOpenedFile(const OpenedFile* file, char* bytes, std::int64_t count);

// Closes a file OpenFile opened and clears the record; a cleared record is left alone.
void CloseFile(OpenedFile* file);

// A whole file seen in memory, read-only and private, with zero bytes after its last byte up
// to the end of its last page and a whole page of them after that: the text always ends with a
// zero byte, also when the file grows meanwhile.
struct MappedFile {
    const char* bytes;
    std::int64_t size;    // the file's size when it was mapped
    std::int64_t length;  // the bytes mapped, the zeros after the file included
    Handle source;        // the file, open while it is mapped, to tell whether it changed
    std::int64_t stamp;   // the file's time of last write when it was mapped, in nanoseconds
};

// Maps the regular file at path. False, with nothing mapped, when it is no regular file, is
// empty, or cannot be opened or mapped. Reading the bytes never raises a signal, whatever
// happens to the file meanwhile: where it shrank, the pages past its new end read as zero bytes.
bool MapFile(const char* path, MappedFile* file);

// Maps an opened regular file as MapFile does. On success the mapping keeps the file open (it
// tells whether the file changed) and *opened is cleared; else *opened stays open as it was.
bool MapOpenedFile(OpenedFile* opened, MappedFile* file);

// Whether the file changed since MapFile mapped it: it shrank under the mapping, or its size or
// its time of last write is no longer what it was. Its bytes may then mix the old and the new.
bool MappedFileChanged(const MappedFile* file);

// Unmaps a file that MapFile mapped and clears the record; a cleared record is left alone.
void UnmapFile(MappedFile* file);

// Opens the path for reading, without waiting on a named pipe, and looks at what it names.
FileProblem ExamineFile(const char* path);

// Standard input, read as it comes, byte for byte (no line end is translated).
// Whether standard input is a terminal (a console on Windows): reading it waits for a person.
bool StandardInputIsTerminal();
// The keys that end input typed on a terminal: "Ctrl+D" on POSIX.
const char* EndOfInputKeys();
// Reading it: ReadStandardInput, above.

// Whether the path names a directory, or a symbolic link to one.
bool IsDirectory(const char* path);

// What a directory entry is. A symbolic link counts as what it points at, but one that points
// at a directory is kOther, so that a walk never follows it (nor loops through it), and so is
// one that points nowhere.
enum class EntryKind : std::uint8_t { kFile, kDirectory, kOther };

// Called for each entry a listing finds, with the entry's own name (no directory before it).
using EntryVisitor = void (*)(void* context, const char* name, EntryKind kind);

// Lists the directory at path: visit is called for every entry but "." and "..", in the
// system's order. False when it cannot be listed (LastErrorCode tells why); entries visited
// before a failure stay visited.
bool ListDirectory(const char* path, EntryVisitor visit, void* context);

// Runs a program found on the search path, with the arguments given (argv[0] is the program,
// a null ends the list), standard input empty and standard error discarded, and hands over
// what it writes on standard output: a heap block for std::free, zero-ended, in *output, its
// length in *size. True when it ran and exited with 0; false otherwise, with nothing to free.
bool CaptureProgramOutput(const char* const* argv, char** output, std::int64_t* size);

// How many processors the system has online; 1 at least.
int OnlineProcessors();

// Runs work(context, worker) on `workers` threads at once, worker 0 on the calling thread, and
// returns when every one has returned. When the system cannot start a thread, fewer run (one
// at least): work must share out what there is to do among those that come. Returns how many
// ran.
int RunWorkers(int workers, void (*work)(void* context, int worker), void* context);

}  // namespace platform
