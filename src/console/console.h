// The console layer's state and the shared colour helpers.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The cached standard output handle (kNoHandle until something fetches it) and whether the
// last OpenConsole fetched a usable one.
extern platform::Handle consoleOutput;
extern std::int16_t consoleOpen;
// Whether colours are shown: -1 until the first colour change reads the environment, then 0
// when NO_COLOR is set and not empty or TERM is "dumb", else 1.
extern std::int16_t coloursWanted;

// Makes the attribute current for the text written next, unless colours are not wanted; a
// refusal (output that is not a terminal) is ignored. Fetches the output handle when none is
// cached, never opens a console.
void SetTextColour(int attribute);

// Back to the default colour, 7.
void ResetTextColour();

// Text from outside the program (a file name, an excerpt of a file) as standard output may show
// it: unchanged when the output does not act on control bytes (a file, a pipe), else a copy of
// at most maxChars bytes of it (all of them when maxChars is below 0) with every byte a
// terminal would act on shown as '?' (CopyShowable; tab always kept, LF and CR with
// keepLineEnds). The copy lasts until the next call.
const char* ShowableText(const char* text, int maxChars, bool keepLineEnds);

// A name for a line on standard error, as standard error may show it: the same as ShowableText
// gives for standard output, judged by where standard error goes, in a copy of its own that
// lasts until the next call.
const char* ShowableErrorText(const char* text);
