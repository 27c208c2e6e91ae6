// The help pager.
#pragma once

#include <cstdint>

// Shows the lines, line 0 as a title bar in titleColour, and ends the process with exit
// code 0.
[[noreturn]] void ShowHelpPager(const char* const* lines, std::int32_t numLines,
                                std::int32_t titleColour, std::int16_t paged);
