// Random lines and keyword tables, with the open string or comment carried from line to line.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "text/highlight.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

// The input is split at LF bytes: the first byte chooses the options and how many pieces are
// keywords; a keyword piece "\x01" stands for a null entry. The rest are lines drawn in turn.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    std::vector<std::string> pieces(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == '\n')
            pieces.emplace_back();
        else
            pieces.back() += static_cast<char>(data[i]);
    }
    std::size_t keywordCount = flags & 7;
    if (keywordCount > pieces.size()) keywordCount = pieces.size();
    std::vector<const char*> keywords;
    for (std::size_t i = 0; i < keywordCount; ++i)
        keywords.push_back(pieces[i] == "\x01" ? nullptr : pieces[i].c_str());

    WriteHighlightedLine(1, nullptr, 0, nullptr, 0, 15, 0, 14, 0);
    for (std::size_t i = keywordCount; i < pieces.size(); ++i) {
        WriteHighlightedLine((flags & 64) && i % 5 == 4,
                             keywords.empty() ? nullptr : keywords.data(),
                             static_cast<int>(keywords.size()), pieces[i].c_str(), flags & 8, 11,
                             (flags & 16) ? 0x80 : 0, 14, flags & 32);
    }
    return 0;
}
