// Random texts rich in the bytes the scan stops at: the counts stay consistent with each other.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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
    ParityStats s;
    ScanText(text.c_str(), &options, &s);
    if (s.squareDepth != s.squareOpen - s.squareClose) std::abort();
    if (s.curlyDepth != s.curlyOpen - s.curlyClose) std::abort();
    if (s.curvedDepth != s.curvedOpen - s.curvedClose) std::abort();
    if (s.angleBalance != s.angleOpen - s.angleClose) std::abort();
    if (s.lineCount != s.lfCount + 1) std::abort();
    if (s.squareDepth > 0 && s.squareRunStartLine == 0) std::abort();
    if (s.squareDepth < 0 && s.squareFirstSurplusLine == 0) std::abort();
    return 0;
}
