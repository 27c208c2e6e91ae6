/*
 * Resets the fake platform and console globals to the state a new process starts in, and a
 * listener registered during static initialisation does this before every test.
 */
#include <gtest/gtest.h>

#include "support/fresh_process.h"

#include "console/console.h"
#include "support/fake_platform.h"

void NewProcess() {
    fake::Reset();
    consoleOutput = platform::kNoHandle;
    consoleOpen = 0;
    coloursWanted = 1;  // whatever NO_COLOR or TERM the tests run under
}

namespace {

class FreshProcess : public ::testing::EmptyTestEventListener {
    // gtest calls this as each test starts, so no test sees console state left by an earlier one.
    void OnTestStart(const ::testing::TestInfo&) override { NewProcess(); }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcess);
    return true;
}();

}  // namespace
