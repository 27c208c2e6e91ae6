// Turns the bytes a terminal sends for key presses into the values a console keyboard read
// gives: a key with a character is its code; a key without one is two values, a prefix (224
// for the navigation block and arrows, 0 for function keys) and then its scan code.
// Knows nothing of terminals or clocks: it is fed bytes and told how long input stayed quiet.
#pragma once

namespace keys {

constexpr int kEscape = 27;
constexpr int kNavigationPrefix = 224;
constexpr int kFunctionPrefix = 0;
constexpr int kUnknownScanCode = 255;  // after the prefix 224: a sequence we do not know

// How long a lone Esc waits for the rest of a sequence before it counts as the Esc key.
constexpr int kEscapeWaitMs = 40;

struct KeyDecoder {
    unsigned char pending[32];  // an escape sequence not yet complete
    int pendingLength = 0;
    int quietMs = 0;  // time since the last byte while a sequence is pending
    int values[64];   // decoded values not yet taken
    int head = 0;
    int count = 0;
};

// One byte from the terminal.
void FeedByte(KeyDecoder* decoder, unsigned char byte);

// No byte arrived for elapsedMs; an incomplete sequence that waited long enough is settled.
void FeedQuiet(KeyDecoder* decoder, int elapsedMs);

// Whether a value is ready, and taking it.
bool HasValue(const KeyDecoder* decoder);
int TakeValue(KeyDecoder* decoder);

// Whether a sequence is waiting for more bytes (the caller should keep timing it).
inline bool IsPending(const KeyDecoder* decoder) {
    return decoder->pendingLength > 0;
}

}  // namespace keys
