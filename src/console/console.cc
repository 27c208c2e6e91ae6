#include "console/console.h"

#include <cstdlib>

#include "text/strings.h"

platform::Handle consoleOutput = platform::kNoHandle;
std::int16_t consoleOpen = 0;

void SetTextColour(int attribute) {
    if (consoleOutput == platform::kNoHandle) consoleOutput = platform::StandardOutput();
    platform::SetTextAttribute(consoleOutput, static_cast<unsigned>(attribute) & 0xFFFF);
}

void ResetTextColour() {
    SetTextColour(7);
}

const char* ShowableText(const char* text, int maxChars, bool keepLineEnds) {
    static char* copy = nullptr;
    static std::size_t room = 0;
    if (!text || !platform::ActsOnControlBytes(platform::StandardOutput())) return text;
    std::size_t length = 0;
    while ((maxChars < 0 || length < static_cast<std::size_t>(maxChars)) && text[length] != '\0')
        ++length;
    if (length + 1 > room) {
        char* grown = static_cast<char*>(std::realloc(copy, length + 1));
        if (!grown) return "?";
        copy = grown;
        room = length + 1;
    }
    CopyShowable(copy, text, static_cast<int>(length), keepLineEnds);
    return copy;
}
