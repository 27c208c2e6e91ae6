// /E: every named file checked in turn, its problems one line each, and no report.
#pragma once

#include "driver/command_line.h"

// Checks the names left in argv by ReadCommandLine, in order. Returns the exit code: 0 when
// every file was checked and none has a problem, 4 when one has, 2 when none has but a name
// could not be checked.
int CheckFiles(const CommandLine& line, int argc, char** argv);
