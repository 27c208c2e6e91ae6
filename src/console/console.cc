#include "console/console.h"

platform::Handle consoleOutput = platform::kNoHandle;
std::int16_t consoleOpen = 0;

void SetTextColour(int attribute) {
    if (consoleOutput == platform::kNoHandle) consoleOutput = platform::StandardOutput();
    platform::SetTextAttribute(consoleOutput, static_cast<unsigned>(attribute) & 0xFFFF);
}

void ResetTextColour() {
    SetTextColour(7);
}
