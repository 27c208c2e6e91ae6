#include "console/console.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace {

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

TEST(SetTextColourTest, RefusalIsIgnoredAndAnInvalidHandleIsKept) {
    fake::state.standardOutput = platform::kInvalidHandle;
    fake::state.terminal = false;
    SetTextColour(12);
    EXPECT_EQ(consoleOutput, platform::kInvalidHandle);
    fake::state.standardOutput = 1;
    SetTextColour(10);
    EXPECT_EQ(consoleOutput, platform::kInvalidHandle);
}

TEST(ShowableTextTest, ControlBytesShowAsQuestionMarksOnATerminalOnly) {
    const char name[] = "a\x1b[2J\nb.tcl";
    fake::state.terminal = true;
    EXPECT_STREQ(ShowableText(name, -1, false), "a?[2J?b.tcl");
    EXPECT_STREQ(ShowableText(name, 6, true), "a?[2J\n");
    fake::state.terminal = false;  // a file or a pipe gets the bytes as they are
    EXPECT_EQ(ShowableText(name, -1, false), name);
    EXPECT_EQ(ShowableText(nullptr, -1, false), nullptr);
}

}  // namespace
