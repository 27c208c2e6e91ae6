// Random texts through the Tcl-rules scan: no crash, no read past the text, and counts that
// agree with each other and with the syntax error it reports.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tcl/tcl_scan.h"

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
    TclSyntaxError error;
    ScanTclText(text.c_str(), &options, &s, &error);
    if (s.squareDepth != s.squareOpen - s.squareClose || s.squareDepth < 0) std::abort();
    // Only a '}' that starts a top-level command has no '{' to Tcl.
    if (s.curlyDepth != s.curlyOpen - s.curlyClose) std::abort();
    if (s.curlyDepth < 0 && s.curlyFirstSurplusLine == 0) std::abort();
    if (s.curvedDepth != s.curvedOpen - s.curvedClose) std::abort();
    if (s.angleBalance != s.angleOpen - s.angleClose) std::abort();
    // Lines end at an LF and at a CR that no LF follows, as `source` reads a file.
    std::int32_t loneCrs = 0;
    for (const char* p = text.c_str(); *p; ++p) loneCrs += p[0] == '\r' && p[1] != '\n';
    if (s.lineCount != s.lfCount + loneCrs + 1 || s.blockComments != 0) std::abort();
    if (s.textLength != static_cast<std::int32_t>(std::strlen(text.c_str()))) std::abort();
    if (error.line < 0 || error.line > s.lineCount) std::abort();
    if ((error.line == 0) != (error.message == nullptr)) std::abort();
    // Whatever is left open at the end is a syntax error Tcl would report.
    const bool unclosed = s.squareDepth > 0 || s.curlyDepth > 0 || s.quoteCount % 2 != 0;
    if (unclosed && error.line == 0) std::abort();
    return 0;
}
