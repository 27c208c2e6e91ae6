// The ways ScanText can walk the text. Every path gives the same ParityStats; only the plain
// one prints traces, so ScanText sends a traced scan that way.
#pragma once

#include "parity/scanner.h"

enum class ScanPath {
    kPlain,   // byte by byte between the bytes that matter; any CPU
    kSse2,    // 64-byte blocks in 16-byte vectors; every x86-64
    kAvx2,    // 64-byte blocks in 32-byte vectors
    kAvx512,  // 64-byte blocks in one vector each
};

// Whether this build and this CPU can take the path.
bool ScanPathAvailable(ScanPath path);

// The fastest path this CPU can take.
ScanPath FastestScanPath();

// ScanText along the path; a path the CPU cannot take falls back to the plain one.
void ScanTextOn(ScanPath path, const char* text, const ScanOptions* options, ParityStats* stats);

// The paths themselves. They expect stats cleared with lineCount 1 and a non-null text; the
// block ones print no traces.
void ScanPlain(const char* text, const ScanOptions& trace, ParityStats* stats);
void ScanBlocksSse2(const char* text, ParityStats* stats);
void ScanBlocksAvx2(const char* text, ParityStats* stats);
void ScanBlocksAvx512(const char* text, ParityStats* stats);
