// The problems of one file as compilers write theirs, one line each, for editors and CI:
// NAME:LINE:COLUMN: error: MESSAGE, and NAME:LINE:COLUMN: note: MESSAGE where it adds something.
#pragma once

#include "diagnosis/likely_fault.h"
#include "parity/scanner.h"
#include "tcl/tcl_scan.h"

// Prints the problems that stats, faults and error (null with the default rules) show, in the
// order of their lines, on standard output. Returns how many errors it printed.
int PrintProblems(const char* name, const ParityStats& stats, const LikelyFaults& faults,
                  const TclSyntaxError* error);
