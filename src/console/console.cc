/*
 * Holds the console layer's shared state and the helpers that colour output and make outside text
 * showable. SetTextColour fetches and caches the output handle while none is cached, and it reads
 * the colour choice from the environment while coloursWanted is below 0. ShowableText and
 * ShowableErrorText each keep a growing copy of their own, which is reused from call to call.
 */
#include "console/console.h"

#include <cstdlib>
#include <cstring>

#include "text/strings.h"

platform::Handle consoleOutput = platform::kNoHandle;
std::int16_t consoleOpen = 0;
std::int16_t coloursWanted = -1;

namespace {

// NO_COLOR set to anything but nothing turns colours off, and a dumb terminal shows none.
std::int16_t ReadColourChoice() {
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour && *noColour) return 0;
    const char* term = std::getenv("TERM");
    if (term && std::strcmp(term, "dumb") == 0) return 0;
    return 1;
}

}  // namespace

void SetTextColour(int attribute) {
    if (consoleOutput == platform::kNoHandle) consoleOutput = platform::StandardOutput();
    if (coloursWanted < 0) coloursWanted = ReadColourChoice();
    if (!coloursWanted) return;
    // Only the low 16 bits reach the platform: 0x1234F becomes 0x234F.
    platform::SetTextAttribute(consoleOutput, static_cast<unsigned>(attribute) & 0xFFFF);
}

void ResetTextColour() {
    SetTextColour(7);
}

namespace {

// A copy of text as an output may show it, kept in a block of the caller's that grows as needed.
struct ShowableCopy {
    char* bytes;
    std::size_t room;
};

const char* ShowableFor(platform::Handle output, ShowableCopy* copy, const char* text, int maxChars,
                        bool keepLineEnds) {
    // Null text, and text for an output that does not act on control bytes, come back as the same
    // pointer with no copy made.
    if (!text || !platform::ActsOnControlBytes(output)) return text;
    std::size_t length = 0;
    while ((maxChars < 0 || length < static_cast<std::size_t>(maxChars)) && text[length] != '\0')
        ++length;
    if (length + 1 > copy->room) {
        char* grown = static_cast<char*>(std::realloc(copy->bytes, length + 1));
        // When the block cannot grow, the old block stays in copy and "?" is returned in place of
        // the text.
        if (!grown) return "?";
        copy->bytes = grown;
        copy->room = length + 1;
    }
    CopyShowable(copy->bytes, text, static_cast<int>(length), keepLineEnds);
    return copy->bytes;
}

}  // namespace

const char* ShowableText(const char* text, int maxChars, bool keepLineEnds) {
    static ShowableCopy copy = {};
    return ShowableFor(platform::StandardOutput(), &copy, text, maxChars, keepLineEnds);
}

const char* ShowableErrorText(const char* text) {
    static ShowableCopy copy = {};
    return ShowableFor(platform::StandardError(), &copy, text, -1, false);
}
