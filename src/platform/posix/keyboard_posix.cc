// The console keyboard on a POSIX terminal: bytes from the controlling terminal, decoded into
// key values.
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/terminal_input.h"
#include "platform/posix/terminal_output.h"

namespace {

keys::KeyDecoder decoder;
bool keyboardOpen = false;

// Back from Ctrl+Z and fg: the shell wrote over the screen, which is drawn again while a key
// is awaited.
void RedrawWhenContinued() {
    if (terminal_input::TakeContinued()) terminal_output::Redraw();
}

// Feeds the decoder one byte the terminal sent within timeoutMs; false when none came.
bool FeedOne(int timeoutMs) {
    if (!terminal_input::WaitForInput(timeoutMs)) return false;
    int byte = terminal_input::TakeInputByte();
    if (byte < 0) return false;
    keys::FeedByte(&decoder, static_cast<unsigned char>(byte));
    return true;
}

// Decodes the next key the terminal sends within timeoutMs (-1: until it sends one), reading
// no byte past it, so that keys typed after the pager's last one reach the next program. An
// Esc that no further byte follows within the escape wait is the Esc key.
void Poll(int timeoutMs) {
    if (!FeedOne(timeoutMs)) return;
    while (keys::IsPending(&decoder) && !keys::HasValue(&decoder)) {
        if (!FeedOne(keys::kEscapeWaitMs)) keys::FeedQuiet(&decoder, keys::kEscapeWaitMs);
    }
}

}  // namespace

namespace platform {

bool OpenKeyboard() {
    if (keyboardOpen) return true;
    if (!isatty(STDOUT_FILENO) || !terminal_input::InForeground()) return false;
    terminal_input::RawInput(true);
    terminal_output::RememberScreen(true);
    keyboardOpen = true;
    return true;
}

void CloseKeyboard() {
    if (!keyboardOpen) return;
    terminal_output::RememberScreen(false);
    terminal_input::RawInput(false);
    keyboardOpen = false;
}

bool KeyHit() {
    if (!keyboardOpen) return false;
    RedrawWhenContinued();
    if (!keys::HasValue(&decoder)) Poll(0);
    return keys::HasValue(&decoder);
}

int ReadKey() {
    if (!keyboardOpen) return -1;
    while (!keys::HasValue(&decoder)) {
        RedrawWhenContinued();
        Poll(-1);
    }
    return keys::TakeValue(&decoder);
}

bool ClosesPager(int key) {
    return key == 'q' || key == 'Q';
}

}  // namespace platform
