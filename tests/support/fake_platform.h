// A platform that plays whatever the test asks for and records what the program did.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fake {

struct AttributeChange {
    platform::Handle handle;
    unsigned attribute;
    long outputOffset;  // bytes on standard output before the change
};

struct Write {
    platform::Handle handle;
    std::string bytes;
    long outputOffset;  // bytes on standard output before the write
};

struct Fill {
    platform::Handle handle;
    char character;
    unsigned attribute;
    std::uint32_t count;
    platform::Cell start;
    long outputOffset;
};

// Every cursor move asked for, with whether it was done.
struct CursorMove {
    platform::Handle handle;
    platform::Cell position;
    bool done;
};

struct Notice {
    std::string caption;
    std::string body;
};

struct IconRemoval {
    platform::Window window;
    platform::IconSize size;
};

struct State {
    // What StandardOutput answers: a handle, kNoHandle or kInvalidHandle.
    platform::Handle standardOutput = 1;
    int standardOutputFetches = 0;
    // Whether standard output is a console: colours, screen and cursor work on it only then.
    // Clear it to play a file or a pipe.
    bool terminal = true;
    // A terminal that takes text and line ends alone: DrawsOnScreen fails, and so do colours,
    // fills, cursor moves and titles; the screen is read as on any terminal.
    bool plainTerminal = false;
    std::vector<AttributeChange> attributeChanges;
    // What StandardError answers, and whether it is a terminal (a file by default).
    platform::Handle standardError = 2;
    bool errorTerminal = false;

    // The console: an 80 x 25 window on a buffer of the same size. The cursor moves here, and
    // the attribute follows the colour changes taken.
    platform::ScreenInfo screen = {80, 25, {0, 0}, 7, 0, 0, 79, 24};
    bool refuseCursorMoves = false;  // besides those outside the buffer
    std::vector<Fill> fills;
    std::vector<CursorMove> cursorMoves;

    // AllocateConsole fails while this is kNoHandle; otherwise it succeeds once and standard
    // output becomes this handle, as for a process started without a console.
    platform::Handle consoleToAllocate = platform::kNoHandle;
    int allocations = 0;  // attempts

    bool refuseWrites = false;  // writes to valid handles; kNoHandle and kInvalidHandle fail
    std::vector<Write> writes;

    std::vector<std::string> titles;
    platform::Window consoleWindow = platform::kNoWindow;
    std::vector<IconRemoval> iconRemovals;

    // The last error code, the code a refused operation leaves, and the code looking up a
    // system text leaves (0: it leaves the code alone).
    std::uint32_t lastError = 0;
    std::uint32_t failureError = 6;
    std::uint32_t lookupError = 0;
    const char* systemText = "The handle is invalid.";  // null: the system has no text
    int textsHandedOut = 0;
    int textsReleased = 0;
    std::vector<Notice> notices;

    // Entries that exist only here, with the size they claim; other paths are looked up
    // in the real file system.
    std::map<std::string, std::int64_t> entries;
    int pathLimit = 4096;
    std::vector<unsigned> sleeps;

    // The keyboard opens while keyboardPresent. Each entry of keyPresses is one key press, one
    // value or a prefix and a scan code; a press arrives only when the program waits for a
    // key (sleeps, or reads with nothing typed), so keys are never typed ahead. When the
    // presses run out the reader gets Esc and ranOutOfKeys is set.
    bool keyboardPresent = true;
    bool keyboardOpen = false;
    std::deque<std::vector<int>> keyPresses;
    std::deque<int> typed;
    bool ranOutOfKeys = false;
    // Whether q and Q close a pager, as on POSIX; clear it to play the Windows console.
    bool quitKeys = true;

    // Standard input: ReadStandardInput hands out these bytes, at most inputChunk at a time
    // (0: as many as asked for), then reports the end of the input. StandardInputWaiting tells
    // whether bytes are left.
    std::string input;
    std::size_t inputRead = 0;
    std::size_t inputChunk = 0;
    bool inputAlwaysWaits = false;  // as a file: StandardInputWaiting is always true

    // MapFile reads the real file into a zero-ended heap block; mapFails refuses every file.
    bool mapFails = false;
    int mappedFiles = 0;             // mapped and not yet unmapped
    bool mappedFilesChange = false;  // what MappedFileChanged answers

    // With inputFails, standard input fails (inputError) once its bytes are out.
    bool inputFails = false;
    std::uint32_t inputError = 5;
    bool inputTerminal = false;

    // CaptureProgramOutput records each command and answers with programOutput when
    // programRuns (a program that ran and exited with 0), else fails. Directories are listed
    // from the real file system.
    std::vector<std::vector<std::string>> programs;
    bool programRuns = false;
    std::string programOutput;

    int openFiles = 0;  // opened by OpenFile and not yet closed

    int processors = 2;           // what OnlineProcessors answers
    std::vector<int> workersRun;  // the workers asked of each RunWorkers, in order
};

extern State state;

// Back to a fresh platform.
void Reset();

// Every byte written with WriteBytes, in order.
std::string Written();

// The offset of standard output now (after a flush): where the next byte will land.
long OutputOffset();

}  // namespace fake
