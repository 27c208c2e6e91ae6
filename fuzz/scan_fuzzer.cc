// Random texts rich in the bytes the scan stops at: every vector path gives exactly the plain
// path's result, and the counts stay consistent with each other.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "parity/scan_paths.h"
#include "parity/scanner.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the traces; the text ends with a zero byte, as loaded.
    ScanOptions options = {data[0] & 1, (data[0] >> 1) & 1, (data[0] >> 2) & 1};
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    ParityStats plain;
    ScanTextOn(ScanPath::kPlain, text.c_str(), &options, &plain);
    const ScanOptions quiet = {};
    for (ScanPath path : {ScanPath::kPlain, ScanPath::kSse2, ScanPath::kAvx2, ScanPath::kAvx512}) {
        if (!ScanPathAvailable(path)) continue;
        ParityStats other;
        ScanTextOn(path, text.c_str(), &quiet, &other);
        if (std::memcmp(&plain, &other, sizeof plain) != 0) std::abort();
    }
    const ParityStats& s = plain;
    if (s.squareDepth != s.squareOpen - s.squareClose) std::abort();
    if (s.curlyDepth != s.curlyOpen - s.curlyClose) std::abort();
    if (s.curvedDepth != s.curvedOpen - s.curvedClose) std::abort();
    if (s.angleBalance != s.angleOpen - s.angleClose) std::abort();
    if (s.lineCount != s.lfCount + 1) std::abort();
    if (s.textLength != static_cast<std::int32_t>(std::strlen(text.c_str()))) std::abort();
    if (s.squareDepth > 0 && s.squareRunStartLine == 0) std::abort();
    if (s.squareDepth < 0 && s.squareFirstSurplusLine == 0) std::abort();
    return 0;
}
