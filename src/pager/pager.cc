#include "pager/pager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console/access.h"
#include "console/console.h"
#include "console/geometry.h"
#include "platform/platform.h"
#include "text/highlight.h"

namespace {

const char kMorePrompt[] = "-- More (PgUp, PgDn, Home, End, Esc quits) --";
const char kEndPrompt[] = "-- End - ESC to Close --";
constexpr int kEndPromptColour = 112;
constexpr int kKeywordColour = 11;
constexpr int kStringColour = 14;

constexpr int kEsc = 27;
constexpr int kNavigationPrefix = 224;
constexpr int kHome = 71;
constexpr int kUp = 72;
constexpr int kPgUp = 73;
constexpr int kEnd = 79;
constexpr int kDown = 80;
constexpr int kPgDn = 81;

void ResetHighlighting() {
    WriteHighlightedLine(1, nullptr, 0, nullptr, 0, 15, 0, 14, 0);
}

// The title's text turns bright white, unless it asks for blinking (bit 7) on a dark
// background without bright text.
int TitleColour(int titleColour) {
    if ((titleColour & 128) && !(titleColour & (8 | 16))) return titleColour;
    return titleColour | 0x0F;
}

// How many bytes of text fit in a row of the given width: a tab reaches the next multiple of 8,
// the continuation bytes of a UTF-8 character take no column, every other byte one.
int FittingBytes(const char* text, int columns) {
    int used = 0;
    int at = 0;
    for (; text[at] != '\0'; ++at) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        int next = c == '\t' ? (used / 8 + 1) * 8 : (c >= 0x80 && c <= 0xBF) ? used : used + 1;
        if (next > columns) break;
        used = next;
    }
    return at;
}

// A page and the two rows below it fill the window; a page holds at least one line.
int PageSize(int windowRows, int numLines) {
    int size = windowRows - 2 < numLines ? windowRows - 2 : numLines;
    return size < 1 ? 1 : size;
}

// The first line of the last, partly filled page, less one.
int LastPageStart(int numLines, int pageSize) {
    return numLines - numLines % pageSize - 1;
}

// Closing: the prompt's row blanked and the cursor back at its start, where whatever runs next
// writes from.
void BlankClosingRow() {
    std::printf("\r");
    PadToLineEnd(' ');
    std::printf("\r");
    std::fflush(stdout);
}

struct Pager {
    const char* const* lines;
    int numLines;
    int titleColour;
    int showLineEnd;
    int hasTitle;
    const char* const* keywords;
    int keywordCount;
    // A plain terminal: no clearing, blanking or colour; each page follows the one before it
    // below its prompt, which stays as a line of the text.
    bool plain;
};

void ClearPage(const Pager& p) {
    if (!p.plain) ClearScreen(' ');
}

// Draws line i in one row of a buffer `width` columns wide: a longer line is cut, so that the
// rows of a page stay its lines, and a title bar of 79 columns is cut to fit too.
void DrawLine(const Pager& p, int i, int width) {
    if (i == 0 && p.hasTitle) {
        if (!p.plain) SetTextColour(p.titleColour);
        std::printf("%-*.*s", width < 79 ? width : 79, FittingBytes(p.lines[0], width), p.lines[0]);
        if (!p.plain) ResetTextColour();
        std::printf("\r\n");
    } else if (p.keywords && p.keywordCount >= 1) {
        WriteHighlightedLine(0, p.keywords, p.keywordCount, p.lines[i], p.showLineEnd,
                             kKeywordColour, 0, kStringColour, 0);
    } else {
        std::printf("%.*s\r\n", FittingBytes(p.lines[i], width), p.lines[i]);
    }
    std::fflush(stdout);
}

// The More prompt after line *i. Returns 27 for Esc; otherwise moves *i to the line before the
// next one to draw.
int MorePrompt(const Pager& p, int* i, int pageSize, int width) {
    std::fflush(stdout);
    // Short of the last column, which blanking the row leaves alone.
    char prompt[sizeof kMorePrompt];
    std::snprintf(prompt, sizeof prompt, "%.*s", FittingBytes(kMorePrompt, width - 1), kMorePrompt);
    int key = PromptForKey(prompt);
    // The key moved the cursor below the prompt: blank the prompt's row and draw over it.
    if (!p.plain) {
        GotoXY(1, CursorRow() - 1);
        PadToLineEnd(' ');
        GotoXY(1, CursorRow());
    }

    if (key == kEsc || platform::ClosesPager(key)) {
        if (!p.plain) BlankClosingRow();
        return kEsc;
    }
    if (key != kNavigationPrefix) return 0;
    switch (platform::ReadKey()) {
        case kPgDn:
        case kDown:
            ClearPage(p);
            break;
        case kPgUp:
        case kUp:
            ClearPage(p);
            *i = *i - 2 * pageSize < -1 ? -1 : *i - 2 * pageSize;
            ResetHighlighting();
            break;
        case kHome:
            ClearPage(p);
            ResetHighlighting();
            *i = -1;
            break;
        case kEnd:
            ClearPage(p);
            *i = LastPageStart(p.numLines, pageSize);
            break;
        default:
            break;
    }
    return 0;
}

// The End prompt. Returns 27 for Esc, else the line the next pass starts at.
int EndPrompt(const Pager& p, int firstLine, int pageSize, int width) {
    if (!p.plain) SetTextColour(kEndPromptColour);
    std::printf("%.*s", FittingBytes(kEndPrompt, width - 1), kEndPrompt);
    if (!p.plain) {
        ResetTextColour();
        PadToLineEnd(' ');
    }
    std::fflush(stdout);

    int key = platform::ReadKey();
    if (p.plain) {  // the prompt stays a line of its own, and the text goes on below it
        std::printf("\r\n");
        std::fflush(stdout);
    }
    if (key == kEsc || platform::ClosesPager(key)) {
        if (!p.plain) BlankClosingRow();
        return -1;
    }
    if (key == kNavigationPrefix) {
        int code = platform::ReadKey();
        if (code == kPgUp || code == kUp) {
            int last = p.numLines - p.numLines % pageSize - pageSize;
            firstLine = last < 0 ? 0 : last;
        } else if (code == kHome) {
            firstLine = 0;
        }
    }
    if (!p.plain) ResetTextColour();
    ClearPage(p);
    return firstLine;
}

}  // namespace

std::int32_t PageText(const char* const* lines, std::int32_t numLines, std::int32_t titleColour,
                      std::int16_t showLineEnd, std::int16_t paged, std::int16_t hasTitle,
                      const char* const* keywords, std::int32_t keywordCount) {
    if (!lines || !lines[0]) return 0;
    // Asked first, so that a terminal found plain gets no other escape sequence.
    int windowRows = ScreenHeight();
    const bool plain = paged && !platform::DrawsOnScreen(consoleOutput);
    const Pager p = {lines,        numLines, TitleColour(titleColour),
                     showLineEnd,  hasTitle, keywords,
                     keywordCount, plain};
    // Without pages, the lines go out as they are; with them, each takes one row.
    int width = paged ? BufferWidth() : INT16_MAX;
    if (!plain) ResetTextColour();
    ClearPage(p);
    ResetHighlighting();
    int firstLine = 0;
    int pageSize = PageSize(windowRows, numLines);
    for (;;) {
        for (int i = firstLine; i < numLines; ++i) {
            pageSize = PageSize(windowRows, numLines);
            DrawLine(p, i, width);
            if (!paged) continue;
            // Page ends are absolute positions; line 0 never ends a page.
            if (i > 0 && (i + 1) % pageSize == 0 && MorePrompt(p, &i, pageSize, width) == kEsc)
                return kEsc;
            windowRows = ScreenHeight();  // a resized window changes the next page
            width = BufferWidth();
        }
        std::fflush(stdout);
        if (!paged) return 0;
        firstLine = EndPrompt(p, firstLine, pageSize, width);
        if (firstLine < 0) return kEsc;
    }
}

int WaitForKey(const char* prompt, std::int16_t newlineAfter) {
    while (platform::KeyHit()) platform::ReadKey();  // keys typed ahead
    if (prompt && *prompt) {
        if (consoleOpen) {
            ConsolePrintf("%s", prompt);
        } else {
            std::printf("%s", prompt);
            std::fflush(stdout);
        }
    }
    while (!platform::KeyHit()) platform::SleepMilliseconds(50);
    if (newlineAfter) {
        if (consoleOpen) {
            ConsolePrintf("\r\n");
        } else {
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return platform::ReadKey();
}

int PromptForKey(const char* prompt) {
    return WaitForKey(prompt, 1);
}

void PadToLineEnd(char fill) {
    // The window's full width: a window wider than 255 columns is blanked to its end too.
    int width = ScreenWidth();  // opens the console first when needed
    int column = CursorColumn();
    int count = column != 0 ? width - column : 79;
    for (int n = 0; n < count; ++n) std::putchar(fill ? fill : ' ');
}

void ShowHelpPager(const char* const* lines, std::int32_t numLines, std::int32_t titleColour,
                   std::int16_t paged) {
    // Pages need a terminal to show them and a keyboard to leave them; without either the
    // help is written once.
    if (paged && !platform::OpenKeyboard()) paged = 0;
    PageText(lines, numLines, titleColour, 0, paged, 1, nullptr, 0);
    platform::CloseKeyboard();
    SetProgramTitle();
    std::exit(0);
}
