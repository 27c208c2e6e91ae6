// The console keyboard on Windows: the runtime's own key reads.
#include <conio.h>
#include <windows.h>

#include "platform/platform.h"

namespace {

bool keyboardOpen = false;

}  // namespace

namespace platform {

// Pages need standard output to be the console the keys are typed in.
bool OpenKeyboard() {
    DWORD mode = 0;
    keyboardOpen = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
    return keyboardOpen;
}

void CloseKeyboard() {
    keyboardOpen = false;
}

bool KeyHit() {
    return keyboardOpen && _kbhit() != 0;
}

int ReadKey() {
    return keyboardOpen ? _getch() : -1;
}

bool ClosesPager(int /*key*/) {
    return false;
}

}  // namespace platform
