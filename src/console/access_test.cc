/*
 * Tests the console access functions against the fake platform by reading back what it recorded:
 * allocations, fetches, writes, notices, titles, sleeps and icon removals. The cases cover what
 * OpenConsole ends with for each fetched handle and when it runs again, the console opened by a
 * first write, ConsolePrintf's cut at the limit, null and empty texts, failure notices, and the
 * window title.
 */
#include "console/access.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "support/fake_platform.h"
#include "support/fresh_process.h"

namespace {

// Whatever handle is fetched is cached, and the console allocation is asked for exactly once in
// each case.
TEST(AccessTest, OpenConsoleEndsOpenOrUnusable) {
    const struct {
        platform::Handle fetched;
        std::int16_t open;
    } cases[] = {
        {1, 1},
        {platform::kInvalidHandle, 0},
        {platform::kNoHandle, 1},  // a null handle counts as open
    };
    for (const auto& c : cases) {
        NewProcess();
        fake::state.standardOutput = c.fetched;
        OpenConsole();
        EXPECT_EQ(consoleOutput, c.fetched);
        EXPECT_EQ(consoleOpen, c.open) << c.fetched;
        EXPECT_EQ(fake::state.allocations, 1);
    }
}

// Once the console is open, the early return skips both allocation and fetch, so handle 9 is never
// seen. After an invalid fetch consoleOpen stays 0, so the next call allocates and fetches again
// and gets 4.
TEST(AccessTest, OpenConsoleRunsOnceOpenButAgainWhileUnusable) {
    OpenConsole();
    fake::state.standardOutput = 9;
    OpenConsole();
    EXPECT_EQ(consoleOutput, 1);
    EXPECT_EQ(fake::state.allocations, 1);
    EXPECT_EQ(fake::state.standardOutputFetches, 1);

    NewProcess();
    fake::state.standardOutput = platform::kInvalidHandle;
    OpenConsole();
    fake::state.standardOutput = 4;
    OpenConsole();
    EXPECT_EQ(consoleOutput, 4);
    EXPECT_EQ(consoleOpen, 1);
    EXPECT_EQ(fake::state.allocations, 2);
}

// HaveOutput finds kNoHandle cached and opens the console, whose standard output in the fake is
// then 7. "hello 42\r\n" is 10 characters.
TEST(AccessTest, FirstDirectWriteGivesAProcessWithoutConsoleOne) {
    fake::state.standardOutput = platform::kNoHandle;
    fake::state.consoleToAllocate = 7;
    EXPECT_EQ(ConsolePrintf("%s %d\r\n", "hello", 42), 10);
    ASSERT_EQ(fake::state.writes.size(), 1u);
    EXPECT_EQ(fake::state.writes[0].handle, 7);
    EXPECT_EQ(fake::state.writes[0].bytes, "hello 42\r\n");
    EXPECT_EQ(consoleOpen, 1);
    EXPECT_TRUE(fake::state.notices.empty());
}

// The buffer holds the limit plus its terminator, and the result is capped as well: 10205 or 20000
// characters give 10204 written and 10204 returned. CR, LF and 0xFF pass through unchanged.
TEST(AccessTest, ConsolePrintfWritesAtMost10204CharactersUnchanged) {
    for (std::size_t length : {10203u, 10204u, 10205u, 20000u}) {
        NewProcess();
        std::string text(length, 'x');
        text[0] = '\r';
        text[1] = '\n';
        text[2] = '\xff';
        int result = ConsolePrintf("%s", text.c_str());
        std::size_t expected = length < 10204u ? length : 10204u;
        ASSERT_EQ(fake::state.writes.size(), 1u) << length;
        EXPECT_EQ(fake::state.writes[0].bytes, text.substr(0, expected)) << length;
        EXPECT_EQ(result, static_cast<int>(expected));
    }
}

// HaveOutput runs before the null check, so the console opens even though nothing is written, and
// no notice is shown.
TEST(AccessTest, NullTextsWriteNothingButTheConsoleIsOpenedFirst) {
    const char* none = nullptr;
    EXPECT_EQ(ConsolePrintf(none), 0);
    EXPECT_EQ(fake::state.allocations, 1);
    EXPECT_EQ(consoleOutput, 1);
    EXPECT_FALSE(SafeWriteFile(nullptr));
    EXPECT_TRUE(fake::state.writes.empty());
    EXPECT_TRUE(fake::state.notices.empty());
}

// An empty text still goes to WriteBytes, and a refusal of it is reported like any other.
TEST(AccessTest, AnEmptyTextIsStillOneWrite) {
    EXPECT_TRUE(SafeWriteFile(""));
    ASSERT_EQ(fake::state.writes.size(), 1u);
    EXPECT_EQ(fake::state.writes[0].bytes, "");
    fake::state.refuseWrites = true;
    EXPECT_FALSE(SafeWriteFile(""));
    EXPECT_EQ(fake::state.notices.size(), 1u);
}

// Only kNoHandle stops HaveOutput. A refused write and an invalid handle therefore fail inside
// WriteBytes, while ConsolePrintf still returns the 5 characters it formatted. A null handle stays
// null after opening, so both calls stop early and ConsolePrintf returns 0.
TEST(AccessTest, FailedDirectOutputIsReportedAndTheProgramGoesOn) {
    const struct {
        const char* what;
        platform::Handle fetched;
        bool refuseWrites;
        int printfResult;
        std::string body;
    } cases[] = {
        {"refused write", 1, true, 5, "SafeWriteFile: Console not open: (GetLastError: 5)"},
        {"invalid handle", platform::kInvalidHandle, false, 5,
         "SafeWriteFile: Console not open: (GetLastError: 5)"},
        {"null handle", platform::kNoHandle, false, 0,
         "Failed to open the console: (GetLastError: 5)"},
    };
    for (const auto& c : cases) {
        NewProcess();
        fake::state.standardOutput = c.fetched;
        fake::state.refuseWrites = c.refuseWrites;
        fake::state.failureError = 5;
        fake::state.systemText = "Access is denied.";
        EXPECT_FALSE(SafeWriteFile("text")) << c.what;
        EXPECT_EQ(ConsolePrintf("%s", "abcde"), c.printfResult) << c.what;
        ASSERT_EQ(fake::state.notices.size(), 2u) << c.what;
        for (const auto& notice : fake::state.notices) {
            EXPECT_EQ(notice.caption, "Access is denied.");
            EXPECT_EQ(notice.body, c.body) << c.what;
        }
        EXPECT_TRUE(fake::state.writes.empty());
    }
}

// The title check fetches a handle without caching it. Icons are removed, small then big, only
// when a window is found, and an invalid output stops the function before the title and the sleep.
TEST(AccessTest, ProgramTitleIsSetAndTheIconsGoWhenTheWindowIsFound) {
    SetProgramTitle();
    EXPECT_EQ(fake::state.titles, std::vector<std::string>{"Bracko"});
    EXPECT_EQ(fake::state.sleeps, std::vector<unsigned>{20});
    EXPECT_TRUE(fake::state.iconRemovals.empty());
    EXPECT_EQ(consoleOutput, platform::kNoHandle);  // a handle of its own, not cached

    NewProcess();
    fake::state.consoleWindow = 42;
    SetProgramTitle();
    ASSERT_EQ(fake::state.iconRemovals.size(), 2u);
    EXPECT_EQ(fake::state.iconRemovals[0].window, 42);
    EXPECT_EQ(fake::state.iconRemovals[0].size, platform::IconSize::kSmall);
    EXPECT_EQ(fake::state.iconRemovals[1].size, platform::IconSize::kBig);

    NewProcess();
    fake::state.standardOutput = platform::kInvalidHandle;
    SetProgramTitle();
    EXPECT_TRUE(fake::state.titles.empty());
    EXPECT_TRUE(fake::state.sleeps.empty());
}

}  // namespace
