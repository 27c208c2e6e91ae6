/*
 * Reads and changes the window and cursor of the console behind consoleOutput, with one
 * screen-info read per query. The width and height queries open the console only while no handle
 * is cached, GetConsoleState opens it whenever consoleOpen is 0, and the other functions use
 * whatever is cached. Failed reads become fixed fallbacks.
 */
#include "console/geometry.h"

#include "console/access.h"
#include "console/console.h"
#include "platform/platform.h"

namespace {

bool ReadInfo(platform::ScreenInfo* info) {
    return platform::ReadScreenInfo(consoleOutput, info);
}

}  // namespace

void ClearScreen(char fill) {
    platform::ScreenInfo info;
    if (!ReadInfo(&info)) return;
    // The whole buffer, not only the window.
    std::int32_t cells = std::int32_t{info.bufferColumns} * info.bufferRows;
    // Widened before multiplying: a buffer of 300 columns by 2000 rows is 600000 cells, far past
    // 16 bits.
    platform::FillCells(consoleOutput, fill, info.attribute, static_cast<std::uint32_t>(cells),
                        {0, 0});
    platform::SetCursorPosition(consoleOutput, {0, 0});
}

std::int16_t ScreenWidth() {
    if (consoleOutput == platform::kNoHandle) OpenConsole();
    platform::ScreenInfo info;
    if (!ReadInfo(&info)) return 80;
    // The edges are inclusive, so left 0 and right 299 give 300 columns.
    return static_cast<std::int16_t>(info.windowRight - info.windowLeft + 1);
}

std::int16_t BufferWidth() {
    platform::ScreenInfo info;
    if (!ReadInfo(&info) || info.bufferColumns < 1) return 80;
    return info.bufferColumns;
}

std::int16_t ScreenHeight() {
    if (consoleOutput == platform::kNoHandle) OpenConsole();
    platform::ScreenInfo info;
    if (!ReadInfo(&info)) return 24;
    return static_cast<std::int16_t>(info.windowBottom - info.windowTop + 1);
}

int GetConsoleState(ConsoleState* state) {
    if (!state) return 0;
    // This tests consoleOpen rather than the handle, so while an invalid handle is cached every
    // call tries OpenConsole again.
    if (!consoleOpen) OpenConsole();
    platform::ScreenInfo info;
    if (!ReadInfo(&info)) return 0;
    state->windowLeft = static_cast<std::uint8_t>(info.windowLeft);
    state->windowTop = static_cast<std::uint8_t>(info.windowTop);
    state->windowRight = static_cast<std::uint8_t>(info.windowRight);
    state->windowBottom = static_cast<std::uint8_t>(info.windowBottom);
    state->attribute = static_cast<std::uint8_t>(info.attribute);
    state->alwaysZero = 0;
    state->always255 = 255;
    // Asked afresh, in this order.
    state->screenHeight = static_cast<std::uint8_t>(ScreenHeight());
    state->screenWidth = static_cast<std::uint8_t>(ScreenWidth());
    // The cursor becomes 1-based before the cut, so column 255 becomes 256 and is stored as 0.
    state->cursorColumn = static_cast<std::uint8_t>(info.cursor.column + 1);
    state->cursorRow = static_cast<std::uint8_t>(info.cursor.row + 1);
    return 1;
}

int CursorColumn() {
    platform::ScreenInfo info;
    return ReadInfo(&info) ? info.cursor.column + 1 : 0;
}

int CursorRow() {
    platform::ScreenInfo info;
    return ReadInfo(&info) ? info.cursor.row + 1 : 0;
}

void GotoXY(int column, int row) {
    // Converts to 0-based and clamps only from below, so 1, 0 and negative values all give 0.
    column = column > 1 ? column - 1 : 0;
    row = row > 1 ? row - 1 : 0;
    // Only kInvalidHandle stops the move; a null handle is still passed to the platform.
    if (consoleOutput == platform::kInvalidHandle) return;
    // Cut to 16 bits; the platform refuses a cell outside the buffer.
    platform::SetCursorPosition(
        consoleOutput, {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)});
}
