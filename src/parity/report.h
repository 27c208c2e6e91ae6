// The framed statistics report of one scan.
#pragma once

#include <cstdint>

#include "parity/scanner.h"

// What a scan under other rules than the default ones adds to the report.
struct ReportNotes {
    const char* rulesName;             // named in the title; null for the default rules
    std::int32_t errorLine;            // the first syntax error those rules found; 0 for none
    const char* errorMessage;          // its text
    std::int32_t likelyFaultLines[3];  // by BracketKindId: where a kind that does not balance
                                       // most likely went wrong; 0 for none
};

// Prints the report for the file named as typed; leaves the colour at the default. notes may
// be null.
void PrintReport(const ParityStats* stats, const char* fileName,
                 const ReportNotes* notes = nullptr);
