// Drives the console layer for the terminal tests: console_probe SCENE [FILE...]. Results
// that a screen cannot show go to a file, one fact a line.
//   clear              fills the window and its history, then clears the screen
//   geometry RESULTS   window size, cursor moves and the console state, then the title
//   typeahead GO RESULTS  waits for GO to exist (keys typed meanwhile), then asks the cursor
//   redirected         the layer with standard output a file or a pipe
//   closed             direct output with standard output closed
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "console/access.h"
#include "console/console.h"
#include "console/geometry.h"
#include "platform/platform.h"
#include "platform/posix/terminal_input.h"

namespace {

void Clear() {
    int rows = ScreenHeight();
    for (int i = 1; i <= 3 * rows; ++i) std::printf("line %d\r\n", i);
    ClearScreen(' ');
}

void Geometry(std::FILE* results) {
    ResetTextColour();
    ClearScreen(' ');
    int width = ScreenWidth();
    int height = ScreenHeight();
    std::fprintf(results, "size %d %d\n", width, height);
    const struct {
        int column;
        int row;
        const char* mark;  // written where the cursor went, after asking
    } moves[] = {
        {7, 5, "A"},        {0, -3, "B"},        {width, height, ""},
        {width + 1, 3, ""}, {3, height + 1, ""}, {width / 2, height / 2, ""},
    };
    for (const auto& move : moves) {
        GotoXY(move.column, move.row);
        std::fprintf(results, "goto %d %d at %d %d\n", move.column, move.row, CursorColumn(),
                     CursorRow());
        std::printf("%s", move.mark);
    }
    SetTextColour(31);
    ConsoleState state = {};
    int filled = GetConsoleState(&state);
    ResetTextColour();
    std::fprintf(results, "state %d:", filled);
    for (std::size_t i = 0; i < sizeof state; ++i)
        std::fprintf(results, " %d", reinterpret_cast<const unsigned char*>(&state)[i]);
    std::fprintf(results, "\n");
    SetProgramTitle();
}

void TypeAhead(const char* go, std::FILE* results) {
    OpenConsole();
    std::printf("ready\r\n");
    std::fflush(stdout);
    for (int i = 0; i < 500 && access(go, F_OK) != 0; ++i) platform::SleepMilliseconds(20);
    int column = CursorColumn();
    std::fprintf(results, "cursor %d kept ", column);
    for (int byte; (byte = terminal_input::TakeInputByte()) >= 0;) std::fputc(byte, results);
    std::fprintf(results, "\n");
}

void Redirected() {
    std::printf("text before\r\n");  // still in the stream's buffer
    int width = ScreenWidth();
    int height = ScreenHeight();
    int column = CursorColumn();
    int row = CursorRow();
    ConsoleState state = {};
    int filled = GetConsoleState(&state);
    ConsolePrintf("width %d height %d column %d row %d state %d\r\n", width, height, column, row,
                  filled);
    SetTextColour(12);
    ClearScreen(' ');
    GotoXY(3, 3);
    SetProgramTitle();
    ResetTextColour();
    ConsolePrintf("%s", "bytes \t\r\n\xe9\xff unchanged\n");
    std::printf("text after\n");
}

}  // namespace

int main(int argc, char** argv) {
    const char* scene = argc > 1 ? argv[1] : "";
    std::FILE* results = argc > 2 ? std::fopen(argv[argc - 1], "w") : nullptr;
    if (std::strcmp(scene, "clear") == 0) {
        Clear();
    } else if (std::strcmp(scene, "geometry") == 0 && results) {
        Geometry(results);
    } else if (std::strcmp(scene, "typeahead") == 0 && argc == 4 && results) {
        TypeAhead(argv[2], results);
    } else if (std::strcmp(scene, "redirected") == 0) {
        Redirected();
    } else if (std::strcmp(scene, "closed") == 0) {
        ConsolePrintf("%s", "nowhere to go\r\n");
    } else {
        std::fprintf(stderr, "usage: console_probe clear|geometry|typeahead|redirected|closed\n");
        return 2;
    }
    if (results) std::fclose(results);
    return 0;
}
