// The framed statistics report of one scan.
#pragma once

#include "parity/scanner.h"

// Prints the report for the file named as typed; leaves the colour at the default.
void PrintReport(const ParityStats* stats, const char* fileName);
