// The text behind a name from the command line: a file, or standard input for "-".
#pragma once

#include <cstddef>

#include "driver/command_line.h"
#include "parity/loader.h"

enum class Loaded { kText, kNotFound, kNotLoaded };

// Loads the text a name stands for. For "-", standard input is read to its end, once in a run
// (a terminal gets a hint on standard error first); a later "-" loads nothing. When nothing is
// loaded, reason holds why (not for kNotFound).
Loaded LoadNamedText(const char* name, LoadedText* loaded, char* reason, std::size_t reasonSize);

// The name to show for a name given: stdinName for "-", the name itself otherwise.
const char* ShownName(const CommandLine& line, const char* name);
