#include "pager/pager.h"

#include <cstdio>
#include <cstdlib>

#include "console/console.h"

namespace {

// Every line written once, without prompts or keys.
void WriteAllLines(const char* const* lines, std::int32_t numLines, std::int32_t titleColour) {
    if (!lines || !lines[0]) return;
    for (std::int32_t i = 0; i < numLines; ++i) {
        if (i == 0) {
            SetTextColour(titleColour);
            std::printf("%-79s", lines[0]);
            ResetTextColour();
            std::printf("\r\n");
        } else {
            std::printf("%s\r\n", lines[i]);
        }
        std::fflush(stdout);
    }
}

}  // namespace

void ShowHelpPager(const char* const* lines, std::int32_t numLines, std::int32_t titleColour,
                   std::int16_t /*paged*/) {
    WriteAllLines(lines, numLines, titleColour);
    std::exit(0);
}
