// The help pager: a table of lines shown one screen at a time, with a title bar, a More prompt
// at each page end, an End prompt after the last line and keys to move about; Esc closes it, and
// so do q and Q where the system's pagers quit with them.
#pragma once

#include <cstdint>

// Pages the help lines (line 0 drawn as a title bar in titleColour) and ends the process with
// exit code 0 once the reader closes the pager. Without a terminal to read keys from, every line
// is written once and the process ends at once.
[[noreturn]] void ShowHelpPager(const char* const* lines, std::int32_t numLines,
                                std::int32_t titleColour, std::int16_t paged);

// Draws the lines; with paged set, stops at every page end and after the last line for a key.
// Returns 27 when the reader closed the pager, 0 when paged is zero or there is nothing to show.
// With a keyword table (keywordCount at least 1) lines after the title are drawn highlighted.
std::int32_t PageText(const char* const* lines, std::int32_t numLines, std::int32_t titleColour,
                      std::int16_t showLineEnd, std::int16_t paged, std::int16_t hasTitle,
                      const char* const* keywords, std::int32_t keywordCount);

// Shows the prompt (none when null or empty), throws away keys typed ahead, waits for a key
// and returns the first value the keyboard gives for it; with newlineAfter set the line is
// ended first. PromptForKey(prompt) is WaitForKey(prompt, 1).
int WaitForKey(const char* prompt, std::int16_t newlineAfter);
int PromptForKey(const char* prompt);

// Writes fill (a space for 0) from the cursor up to, not into, the last column of its row.
void PadToLineEnd(char fill);
