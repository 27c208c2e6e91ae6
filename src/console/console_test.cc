/*
 * Tests the colour helpers and the showable-text copies against the fake platform, and how the
 * environment turns colours off. ScopedVariable sets or unsets one variable for a case and
 * restores it when it goes out of scope.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/fake_platform.h"
#include "support/fresh_process.h"

namespace {

// The first call caches handle 5, so changing the fake's handle to 6 afterwards has no effect, and
// 0x1234F reaches the platform as 0x234F.
TEST(SetTextColourTest, FetchesTheOutputOnceAndPassesTheLow16Bits) {
    fake::state.standardOutput = 5;
    SetTextColour(0x1234F);
    fake::state.standardOutput = 6;  // a cached handle is kept
    ResetTextColour();
    ASSERT_EQ(fake::state.attributeChanges.size(), 2u);
    EXPECT_EQ(fake::state.attributeChanges[0].handle, 5);
    EXPECT_EQ(fake::state.attributeChanges[0].attribute, 0x234Fu);
    EXPECT_EQ(fake::state.attributeChanges[1].handle, 5);
    EXPECT_EQ(fake::state.attributeChanges[1].attribute, 7u);
    EXPECT_EQ(consoleOpen, 0);  // colour alone opens no console
}

// The fake refuses attributes on output that is not a terminal, and that refusal is ignored.
// kInvalidHandle is not kNoHandle, so it stays cached and handle 1 is never fetched.
TEST(SetTextColourTest, RefusalIsIgnoredAndAnInvalidHandleIsKept) {
    fake::state.standardOutput = platform::kInvalidHandle;
    fake::state.terminal = false;
    SetTextColour(12);
    EXPECT_EQ(consoleOutput, platform::kInvalidHandle);
    fake::state.standardOutput = 1;
    SetTextColour(10);
    EXPECT_EQ(consoleOutput, platform::kInvalidHandle);
}

// With maxChars 6 only the first six bytes are copied. keepLineEnds keeps the LF there, while
// without it the LF shows as '?' like the escape byte.
TEST(ShowableTextTest, ControlBytesShowAsQuestionMarksOnATerminalOnly) {
    const char name[] = "a\x1b[2J\nb.tcl";
    fake::state.terminal = true;
    EXPECT_STREQ(ShowableText(name, -1, false), "a?[2J?b.tcl");
    EXPECT_STREQ(ShowableText(name, 6, true), "a?[2J\n");
    fake::state.terminal = false;  // a file or a pipe gets the bytes as they are
    EXPECT_EQ(ShowableText(name, -1, false), name);
    EXPECT_EQ(ShowableText(nullptr, -1, false), nullptr);
}

// Each function judges its own stream and keeps its own copy, so a later ShowableText call leaves
// the pointer from ShowableErrorText intact.
TEST(ShowableErrorTextTest, JudgedByStandardErrorWithACopyOfItsOwn) {
    const char name[] = "d\x1b]0;PWNED\x07\x1b[2J.tcl";
    fake::state.terminal = false;  // standard output redirected, standard error on a terminal
    fake::state.errorTerminal = true;
    const char* onError = ShowableErrorText(name);
    EXPECT_STREQ(onError, "d?]0;PWNED??[2J.tcl");
    EXPECT_EQ(ShowableText(name, -1, false), name);
    fake::state.terminal = true;
    EXPECT_STREQ(ShowableText("a\x1b", -1, false), "a?");
    EXPECT_STREQ(onError, "d?]0;PWNED??[2J.tcl");  // the copy for standard output is another
    fake::state.errorTerminal = false;
    EXPECT_EQ(ShowableErrorText(name), name);
    EXPECT_EQ(ShowableErrorText(nullptr), nullptr);
}

// Sets an environment variable for one test and puts the old value back after it.
class ScopedVariable {
  public:
    // old_ takes a copy because the string getenv pointed to may change once setenv or unsetenv
    // runs. A null value unsets the variable.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadValue_ = old != nullptr;
        if (old) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (hadValue_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    bool hadValue_;
    std::string old_;
};

// Setting coloursWanted back to -1 makes the next SetTextColour read the variables again. An empty
// NO_COLOR counts as unset, and TERM must be exactly "dumb". The handle is fetched whether or not
// colours are shown.
TEST(SetTextColourTest, NoColourAndADumbTerminalTurnColoursOff) {
    const struct {
        const char* noColour;
        const char* term;
        bool coloured;
    } cases[] = {
        {nullptr, "xterm-256color", true},
        {"", "xterm", true},
        {"1", "xterm", false},
        {"0", nullptr, false},
        {nullptr, "dumb", false},
        {nullptr, "dumber", true},
    };
    for (const auto& c : cases) {
        NewProcess();
        ScopedVariable noColour("NO_COLOR", c.noColour);
        ScopedVariable term("TERM", c.term);
        coloursWanted = -1;  // as a process starts: read from the environment
        SetTextColour(12);
        ResetTextColour();
        EXPECT_EQ(fake::state.attributeChanges.size(), c.coloured ? 2u : 0u)
            << (c.noColour ? c.noColour : "(unset)") << " " << (c.term ? c.term : "(unset)");
        EXPECT_NE(consoleOutput, platform::kNoHandle);  // the output is fetched all the same
    }
}

}  // namespace
