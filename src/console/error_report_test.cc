/*
 * Checks the notice ReportLastError builds from the fake's last error code and system text, and
 * that each text it is handed is released.
 */
#include "console/error_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/fake_platform.h"

namespace {

// Looking up the text changes the fake's code to 1234, so each body keeping its own code shows the
// code was read first. The body holds 256 characters: 235 'd's plus the 17 characters of ":
// (GetLastError: " make 252, leaving room for only "1234" of 123456.
TEST(ReportLastErrorTest, BodyCarriesTheCodeReadFirstAndStopsAt256Characters) {
    const std::string context = "Failed to open the console";
    const std::string longContext(300, 'c');
    const struct {
        std::string context;
        std::uint32_t code;
        std::string body;
    } cases[] = {
        {context, 6, "Failed to open the console: (GetLastError: 6)"},
        {"SafeWriteFile: Console not open", 0,
         "SafeWriteFile: Console not open: (GetLastError: 0)"},
        {context, 2147483648u, context + ": (GetLastError: 2147483648)"},
        {context, 4294967295u, context + ": (GetLastError: 4294967295)"},
        {longContext, 6, longContext.substr(0, 256)},
        {std::string(235, 'd'), 123456, std::string(235, 'd') + ": (GetLastError: 1234"},
    };
    for (const auto& c : cases) {
        fake::Reset();
        fake::state.lastError = c.code;
        fake::state.lookupError = 1234;  // looking the text up changes the code
        fake::state.systemText = "The system's own words.\r\n";
        ReportLastError(c.context.c_str());
        ASSERT_EQ(fake::state.notices.size(), 1u) << c.context;
        EXPECT_EQ(fake::state.notices[0].body, c.body);
        EXPECT_EQ(fake::state.notices[0].caption, "The system's own words.\r\n");
        EXPECT_EQ(fake::state.textsReleased, fake::state.textsHandedOut);
        EXPECT_EQ(fake::state.textsHandedOut, 1);
    }
}

// A null system text gives an empty caption and nothing to release. A null context adds no second
// notice.
TEST(ReportLastErrorTest, WithoutASystemTextTheCaptionIsEmpty) {
    fake::Reset();
    fake::state.lastError = 317;
    fake::state.systemText = nullptr;
    ReportLastError("SafeWriteFile: Console not open");
    ASSERT_EQ(fake::state.notices.size(), 1u);
    EXPECT_EQ(fake::state.notices[0].caption, "");
    EXPECT_EQ(fake::state.notices[0].body, "SafeWriteFile: Console not open: (GetLastError: 317)");
    EXPECT_EQ(fake::state.textsReleased, 0);

    ReportLastError(nullptr);
    EXPECT_EQ(fake::state.notices.size(), 1u);
}

}  // namespace
