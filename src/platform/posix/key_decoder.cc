#include "platform/posix/key_decoder.h"

namespace keys {

namespace {

// Scan codes of the keys the terminal names by a final letter (CSI A, SS3 H, ...).
int LetterScanCode(unsigned char letter) {
    switch (letter) {
        case 'A':
            return 72;  // Up
        case 'B':
            return 80;  // Down
        case 'C':
            return 77;  // Right
        case 'D':
            return 75;  // Left
        case 'H':
            return 71;  // Home
        case 'F':
            return 79;  // End
        default:
            return -1;
    }
}

// Scan codes of the keys named by a number and '~' (CSI 5~ ...): navigation keys.
int TildeScanCode(int number) {
    switch (number) {
        case 1:
        case 7:
            return 71;  // Home
        case 2:
            return 82;  // Insert
        case 3:
            return 83;  // Delete
        case 4:
        case 8:
            return 79;  // End
        case 5:
            return 73;  // PgUp
        case 6:
            return 81;  // PgDn
        default:
            return -1;
    }
}

// Function keys by their '~' number; F1 to F4 also come as SS3 P to S.
int FunctionScanCode(int number) {
    if (number >= 11 && number <= 15) return 59 + (number - 11);  // F1-F5
    if (number >= 17 && number <= 21) return 64 + (number - 17);  // F6-F10
    if (number == 23) return 133;                                 // F11
    if (number == 24) return 134;                                 // F12
    return -1;
}

void Push(KeyDecoder* d, int value) {
    if (d->count == static_cast<int>(sizeof d->values / sizeof d->values[0])) return;
    int tail = (d->head + d->count) % static_cast<int>(sizeof d->values / sizeof d->values[0]);
    d->values[tail] = value;
    ++d->count;
}

void PushKey(KeyDecoder* d, int prefix, int scanCode) {
    Push(d, prefix);
    Push(d, scanCode);
}

// The first number of a CSI parameter list ("5;3" gives 5), or 1 when there is none.
int FirstParameter(const unsigned char* params, int length) {
    int value = 0;
    bool any = false;
    for (int i = 0; i < length && params[i] >= '0' && params[i] <= '9'; ++i) {
        value = value * 10 + (params[i] - '0');
        any = true;
        if (value > 1000) break;
    }
    return any ? value : 1;
}

// A complete sequence: ESC [ params final, or ESC O final.
void DecodeSequence(KeyDecoder* d) {
    const unsigned char* s = d->pending;
    int length = d->pendingLength;
    unsigned char final = s[length - 1];
    int code = -1;
    int prefix = kNavigationPrefix;
    if (s[1] == 'O') {
        code = LetterScanCode(final);
        if (final >= 'P' && final <= 'S') {
            code = 59 + (final - 'P');
            prefix = kFunctionPrefix;
        }
    } else if (final == '~') {
        int number = FirstParameter(s + 2, length - 3);
        code = TildeScanCode(number);
        if (code < 0) {
            code = FunctionScanCode(number);
            if (code >= 0) prefix = kFunctionPrefix;
        }
    } else {
        code = LetterScanCode(final);  // modifiers (CSI 1;5A) do not change the key
    }
    if (code < 0) code = kUnknownScanCode, prefix = kNavigationPrefix;
    PushKey(d, prefix, code);
}

bool IsFinalByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

void FeedByte(KeyDecoder* d, unsigned char byte) {
    d->quietMs = 0;
    if (d->pendingLength == 0) {
        if (byte == kEscape) {
            d->pending[d->pendingLength++] = byte;
        } else {
            Push(d, byte);
        }
        return;
    }
    if (d->pendingLength == 1) {  // after ESC
        if (byte == '[' || byte == 'O') {
            d->pending[d->pendingLength++] = byte;
            return;
        }
        // Not a sequence: the Esc key, then this byte on its own.
        d->pendingLength = 0;
        Push(d, kEscape);
        FeedByte(d, byte);
        return;
    }
    bool ss3 = d->pending[1] == 'O';
    if (d->pendingLength < static_cast<int>(sizeof d->pending))
        d->pending[d->pendingLength++] = byte;
    else
        d->pending[d->pendingLength - 1] = byte;  // too long: keep only its end
    if (ss3 || IsFinalByte(byte)) {
        DecodeSequence(d);
        d->pendingLength = 0;
    }
}

void FeedQuiet(KeyDecoder* d, int elapsedMs) {
    if (d->pendingLength == 0) return;
    d->quietMs += elapsedMs;
    if (d->quietMs < kEscapeWaitMs) return;
    if (d->pendingLength == 1)
        Push(d, kEscape);
    else
        PushKey(d, kNavigationPrefix, kUnknownScanCode);  // a sequence cut short
    d->pendingLength = 0;
    d->quietMs = 0;
}

bool HasValue(const KeyDecoder* d) {
    return d->count > 0;
}

int TakeValue(KeyDecoder* d) {
    if (d->count == 0) return -1;
    int value = d->values[d->head];
    d->head = (d->head + 1) % static_cast<int>(sizeof d->values / sizeof d->values[0]);
    --d->count;
    return value;
}

}  // namespace keys
