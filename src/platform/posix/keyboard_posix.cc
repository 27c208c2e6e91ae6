// The console keyboard on a POSIX terminal: bytes from the controlling terminal, decoded into
// key values.
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/terminal_input.h"

namespace {

keys::KeyDecoder decoder;
bool keyboardOpen = false;

// Decodes what the terminal sent within timeoutMs (-1: until it sends something). An Esc
// that no further byte follows within the escape wait is the Esc key.
void Poll(int timeoutMs) {
    if (terminal_input::WaitForInput(timeoutMs)) {
        for (int byte; (byte = terminal_input::TakeInputByte()) >= 0;)
            keys::FeedByte(&decoder, static_cast<unsigned char>(byte));
    }
    if (keys::IsPending(&decoder) && !keys::HasValue(&decoder)) {
        if (terminal_input::WaitForInput(keys::kEscapeWaitMs)) {
            for (int byte; (byte = terminal_input::TakeInputByte()) >= 0;)
                keys::FeedByte(&decoder, static_cast<unsigned char>(byte));
        } else {
            keys::FeedQuiet(&decoder, keys::kEscapeWaitMs);
        }
    }
}

}  // namespace

namespace platform {

bool OpenKeyboard() {
    if (keyboardOpen) return true;
    if (!isatty(STDOUT_FILENO) || !terminal_input::InForeground()) return false;
    terminal_input::RawInput(true);
    keyboardOpen = true;
    return true;
}

void CloseKeyboard() {
    if (!keyboardOpen) return;
    terminal_input::RawInput(false);
    keyboardOpen = false;
}

bool KeyHit() {
    if (!keyboardOpen) return false;
    if (!keys::HasValue(&decoder)) Poll(0);
    return keys::HasValue(&decoder);
}

int ReadKey() {
    if (!keyboardOpen) return -1;
    while (!keys::HasValue(&decoder)) Poll(-1);
    return keys::TakeValue(&decoder);
}

bool ClosesPager(int key) {
    return key == 'q' || key == 'Q';
}

}  // namespace platform
