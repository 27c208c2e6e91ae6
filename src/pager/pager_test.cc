/*
 * Drives PageText with scripted key presses against a fake platform, captures standard output and
 * turns it into a transcript of lines, prompts and clears. The cases cover navigation keys, quit
 * keys, narrow windows, plain terminals, unpaged output and empty input, then PadToLineEnd and
 * WaitForKey. Page starts each run in a new process state, sets the fake screen and keys, and
 * opens the keyboard before calling PageText.
 */
#include "pager/pager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/capture.h"
#include "support/fake_platform.h"
#include "support/fresh_process.h"

namespace {

using Keys = std::vector<std::vector<int>>;
// Each inner vector is one press, given as the values ReadKey returns in turn. Navigation keys
// come as prefix 224 and a scan code, F1 as 0 and 59.
const std::vector<int> kSpace = {' '}, kEsc = {27}, kPgDn = {224, 81}, kPgUp = {224, 73},
                       kUp = {224, 72}, kHome = {224, 71}, kEnd = {224, 79}, kF1 = {0, 59},
                       kLeft = {224, 75};

std::vector<std::string> Lines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back("L" + std::to_string(i));
    return lines;
}

// What the reader saw, in order: the lines drawn, "MORE" and "END" for the prompts, "CLEAR"
// for a cleared screen. Blank fill is left out.
std::vector<std::string> Transcript(const std::string& out) {
    // Marks are keyed by stdout offset. A multimap keeps a fill and a write that share an offset.
    std::multimap<long, std::string> marks;
    for (const auto& fill : fake::state.fills) marks.insert({fill.outputOffset, "CLEAR"});
    for (const auto& write : fake::state.writes)
        if (write.bytes.rfind("-- More", 0) == 0) marks.insert({write.outputOffset, "MORE"});
    std::vector<std::string> seen;
    std::string word;
    auto flush = [&] {
        while (!word.empty() && word.back() == ' ') word.pop_back();
        if (!word.empty()) seen.push_back(word.rfind("-- End", 0) == 0 ? "END" : word);
        word.clear();
    };
    auto mark = marks.begin();
    // Running to size inclusive emits marks at the very end of the output.
    for (std::size_t at = 0; at <= out.size(); ++at) {
        // Marks up to this offset come before the byte there, so a clear made just before a line
        // precedes it.
        for (; mark != marks.end() && mark->first <= static_cast<long>(at); ++mark) {
            flush();
            seen.push_back(mark->second);
        }
        if (at == out.size()) break;
        char c = out[at];
        if (c == '\r' || c == '\n')
            flush();
        else if (c != ' ' || !word.empty())
            word += c;
    }
    flush();
    return seen;
}

// Both ends are inclusive.
std::vector<std::string> Span(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i) lines.push_back("L" + std::to_string(i));
    return lines;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct PagerRun {
    int result;
    std::vector<std::string> seen;
    std::string out;  // the bytes on standard output
};

PagerRun Page(int numLines, int windowRows, const Keys& keys, std::int16_t paged = 1,
              bool quitKeys = true, bool plainTerminal = false) {
    NewProcess();
    fake::state.quitKeys = quitKeys;
    fake::state.plainTerminal = plainTerminal;
    // An 80-column buffer with windowRows rows and the cursor at the top left.
    fake::state.screen = {80, static_cast<std::int16_t>(windowRows),    {0, 0}, 7, 0, 0,
                          79, static_cast<std::int16_t>(windowRows - 1)};
    for (const auto& key : keys) fake::state.keyPresses.push_back(key);
    platform::OpenKeyboard();
    std::vector<std::string> text = Lines(numLines);
    std::vector<const char*> lines;
    for (const auto& line : text) lines.push_back(line.c_str());
    PagerRun run;
    StdoutCapture capture;
    // No keyword table, so each line is printed cut to the width rather than highlighted.
    run.result = PageText(lines.data(), numLines, 31, 0, paged, 1, nullptr, 0);
    run.out = capture.Text();
    run.seen = Transcript(run.out);
    // Each script must suffice: a pager that reads past it fails here.
    EXPECT_FALSE(fake::state.ranOutOfKeys) << "the pager asked for more keys than scripted";
    return run;
}

TEST(PageTextTest, PagesMoveAsTheKeysSay) {
    const std::vector<std::string> kMore = {"MORE"}, kEndPrompt = {"END"}, kClear = {"CLEAR"};
    const struct {
        const char* what;
        int numLines;
        int rows;
        Keys keys;
        std::vector<std::string> seen;
    } cases[] = {
        // clang-format off
        {"ordinary key goes on below", 30, 25, {kSpace, kEsc},
         Join({kClear, Span(0, 22), kMore, Span(23, 29), kEndPrompt})},
        {"PgDn clears first", 30, 25, {kPgDn, kEsc},
         Join({kClear, Span(0, 22), kMore, kClear, Span(23, 29), kEndPrompt})},
        {"PgUp at the first page redraws it", 30, 25, {kPgUp, kEsc},
         Join({kClear, Span(0, 22), kMore, kClear, Span(0, 22), kMore})},
        {"Up as PgUp", 30, 25, {kUp, kEsc},
         Join({kClear, Span(0, 22), kMore, kClear, Span(0, 22), kMore})},
        {"End of 30 lines", 30, 25, {kEnd, kEsc},
         Join({kClear, Span(0, 22), kMore, kClear, Span(23, 29), kEndPrompt})},
        {"any key at the End prompt starts over", 30, 25, {kSpace, kSpace, kEsc},
         Join({kClear, Span(0, 22), kMore, Span(23, 29), kEndPrompt, kClear, Span(0, 22), kMore})},
        // The scan code after a function key's prefix 0 is left unread; here the End prompt
        // takes it as its key and starts over.
        {"function key and Left go on without clearing", 30, 25, {kF1, kLeft, kEsc},
         Join({kClear, Span(0, 22), kMore, Span(23, 29), kEndPrompt, kClear, Span(0, 22), kMore,
               Span(23, 29), kEndPrompt})},
        {"End, then PgUp at the End prompt: the last full page", 100, 25, {kEnd, kPgUp, kEsc},
         Join({kClear, Span(0, 22), kMore, kClear, Span(92, 99), kEndPrompt, kClear, Span(69, 91),
               kMore})},
        {"Home at a later More prompt", 100, 25, {kSpace, kHome, kEsc},
         Join({kClear, Span(0, 22), kMore, Span(23, 45), kMore, kClear, Span(0, 22), kMore})},
        {"PgUp at a later More prompt: the page before", 100, 25, {kSpace, kSpace, kPgUp, kEsc},
         Join({kClear, Span(0, 22), kMore, Span(23, 45), kMore, Span(46, 68), kMore, kClear,
               Span(23, 45), kMore})},
        {"Home at the End prompt", 30, 25, {kSpace, kHome, kEsc},
         Join({kClear, Span(0, 22), kMore, Span(23, 29), kEndPrompt, kClear, Span(0, 22), kMore})},
        {"all lines fit: More after the last, End leaves the End prompt alone", 30, 40, {kEnd, kEsc},
         Join({kClear, Span(0, 29), kMore, kClear, kEndPrompt})},
        {"three rows: a prompt after every line from line 1 on", 5, 3, {kSpace, kSpace, kEsc},
         Join({kClear, Span(0, 1), kMore, Span(2, 2), kMore, Span(3, 3), kMore})},
        {"two rows work as a page of one line", 3, 2, {kSpace, kEsc},
         Join({kClear, Span(0, 1), kMore, Span(2, 2), kMore})},
        // clang-format on
    };
    for (const auto& c : cases) {
        PagerRun run = Page(c.numLines, c.rows, c.keys);
        // Every script ends in Esc, so every case returns 27.
        EXPECT_EQ(run.result, 27) << c.what;
        EXPECT_EQ(run.seen, c.seen) << c.what;
    }
}

TEST(PageTextTest, QuitKeysCloseWhereTheSystemsPagersDo) {
    const std::vector<int> kQ = {'q'}, kShiftQ = {'Q'};
    const struct {
        const char* what;
        bool quitKeys;
        Keys keys;
        std::vector<std::string> seen;
    } cases[] = {
        {"q at a More prompt", true, {kQ}, Join({{"CLEAR"}, Span(0, 22), {"MORE"}})},
        {"Q at the End prompt",
         true,
         {kSpace, kShiftQ},
         Join({{"CLEAR"}, Span(0, 22), {"MORE"}, Span(23, 29), {"END"}})},
        {"q goes on where pagers do not quit with it",
         false,
         {kQ, kEsc},
         Join({{"CLEAR"}, Span(0, 22), {"MORE"}, Span(23, 29), {"END"}})},
    };
    for (const auto& c : cases) {
        // quitKeys tells the fake whether the platform's pagers close on q and Q. Without it, q
        // moves on like an ordinary key.
        PagerRun run = Page(30, 25, c.keys, 1, c.quitKeys);
        EXPECT_EQ(run.result, 27) << c.what;
        EXPECT_EQ(run.seen, c.seen) << c.what;
    }
}

TEST(PageTextTest, EachLineAndPromptTakesOneRowOfANarrowWindow) {
    NewProcess();
    fake::state.screen = {20, 5, {0, 0}, 7, 0, 0, 19, 4};
    fake::state.keyPresses = {kSpace, kEsc};
    platform::OpenKeyboard();
    const char* const lines[] = {"Title", "a\tb\tc-long-enough-to-cut",
                                 "\xc3\xa9t\xc3\xa9 is summer; longer", "short"};
    int result;
    std::string out;
    {
        StdoutCapture capture;
        result = PageText(lines, 4, 31, 0, 1, 1, nullptr, 0);
        out = capture.Text();
    }
    EXPECT_EQ(result, 27);
    std::vector<std::string> seen = Transcript(out);
    const std::vector<std::string> want = {
        "CLEAR", "Title", "a\tb\tc-lo", "\xc3\xa9t\xc3\xa9 is summer; longe",
        "MORE",  "short", "END"};
    EXPECT_EQ(seen, want);
    // The title bar is cut to the window too, and the prompts stop short of the last column.
    EXPECT_NE(out.find("Title               \r\n"), std::string::npos);
    // The More prompt is cut to 19 columns, then WaitForKey ends the line with CR LF.
    EXPECT_EQ(fake::Written().substr(0, 20), "-- More (PgUp, PgDn\r");
    // The End prompt is cut to 19 columns, and one space of padding fills up to the last column.
    EXPECT_NE(out.find("-- End - ESC to Clo "), std::string::npos);
}

// A plain terminal: nothing cleared, blanked, moved or coloured; each page follows the one
// before below its prompt, which stays a line, and the keys move as on any terminal.
TEST(PageTextTest, PlainTerminalPagesAsLinesWithTheSameKeys) {
    const std::vector<std::string> kMore = {"MORE"}, kEndPrompt = {"END"};
    // Space goes on to the End prompt, where PgUp starts at 30 - 7 - 23 = 0. Home restarts at L0
    // without clearing, and PgDn goes on. End at the End prompt keeps the start at 0. Enter goes
    // on, and Esc closes.
    PagerRun run = Page(30, 25, {kSpace, kPgUp, kHome, kPgDn, kEnd, {13}, kEsc}, 1, true, true);
    EXPECT_EQ(run.result, 27);
    EXPECT_EQ(run.seen, Join({Span(0, 22), kMore, Span(23, 29), kEndPrompt, Span(0, 22), kMore,
                              Span(0, 22), kMore, Span(23, 29), kEndPrompt, Span(0, 22), kMore,
                              Span(23, 29), kEndPrompt}));
    EXPECT_TRUE(fake::state.fills.empty());
    EXPECT_TRUE(fake::state.cursorMoves.empty());
    EXPECT_TRUE(fake::state.titles.empty());
    // Colour may change on other handles, but never on standard output.
    for (const auto& change : fake::state.attributeChanges)
        EXPECT_NE(change.handle, fake::state.standardOutput) << change.attribute;
    // The End prompt ends in CR LF, so it stays a line of the text.
    EXPECT_NE(run.out.find("-- End - ESC to Close --\r\n"), std::string::npos);
}

TEST(PageTextTest, UnpagedWritesEveryLineOnceAndReadsNoKey) {
    // Unpaged output still clears the screen first but reads no key, so it never sleeps waiting
    // for one.
    PagerRun run = Page(30, 25, {}, 0);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.seen, Join({{"CLEAR"}, Span(0, 29)}));
    EXPECT_TRUE(fake::state.sleeps.empty());
}

TEST(PageTextTest, NothingToShow) {
    fake::Reset();
    StdoutCapture capture;
    // A null table and a null first line both return 0 before anything is written or cleared.
    EXPECT_EQ(PageText(nullptr, 3, 31, 0, 1, 1, nullptr, 0), 0);
    const char* const noFirst[] = {nullptr, "a"};
    EXPECT_EQ(PageText(noFirst, 2, 31, 0, 1, 1, nullptr, 0), 0);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_TRUE(fake::state.fills.empty());
}

TEST(PadToLineEndTest, StopsShortOfTheLastColumn) {
    const struct {
        int columns;
        int cursorColumn;  // 0-based
        bool console;
        std::size_t written;
    } cases[] = {{80, 0, true, 79},   {80, 79, true, 0},    {120, 10, true, 109},
                 {256, 0, true, 255}, {300, 10, true, 289}, {80, 5, false, 79}};
    for (const auto& c : cases) {
        NewProcess();
        fake::state.terminal = c.console;
        fake::state.screen = {static_cast<std::int16_t>(c.columns),
                              25,
                              {static_cast<std::int16_t>(c.cursorColumn), 3},
                              7,
                              0,
                              0,
                              static_cast<std::int16_t>(c.columns - 1),
                              24};
        StdoutCapture capture;
        PadToLineEnd(0);
        EXPECT_EQ(capture.Text(), std::string(c.written, ' '))
            << c.columns << " columns, cursor in column " << c.cursorColumn;
    }
}

TEST(WaitForKeyTest, DiscardsKeysTypedAheadAndEndsTheLine) {
    // With the console open, the prompt and its line end go through ConsolePrintf, which is why
    // they appear in the fake's writes.
    consoleOpen = 1;
    consoleOutput = 1;
    platform::OpenKeyboard();
    // These three values are read and thrown away before the prompt shows.
    fake::state.typed = {'x', 224, 81};  // typed before the prompt
    fake::state.keyPresses = {kPgUp};
    StdoutCapture capture;
    // Only the prefix is returned; the scan code 73 stays for the next read. The single 50 ms
    // sleep is the one poll before the press arrives.
    EXPECT_EQ(WaitForKey("prompt", 1), 224);
    EXPECT_EQ(platform::ReadKey(), 73);
    EXPECT_EQ(fake::Written(), "prompt\r\n");
    EXPECT_EQ(fake::state.sleeps, std::vector<unsigned>{50});
}

}  // namespace
