/*
 * Test helpers that redirect standard output into a temporary file and split the captured text at
 * the colour changes the fake platform recorded, with a gtest printer for the runs.
 */
#include "support/capture.h"

#include <unistd.h>

#include <cstdio>
#include <ostream>

#include "support/fake_platform.h"

StdoutCapture::StdoutCapture() {
    // Flushing first keeps earlier buffered output out of the capture.
    std::fflush(stdout);
    savedFd_ = dup(STDOUT_FILENO);
    file_ = std::tmpfile();
    dup2(fileno(file_), STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture() {
    std::fflush(stdout);
    dup2(savedFd_, STDOUT_FILENO);
    close(savedFd_);
    std::fclose(file_);
}

std::string StdoutCapture::Text() {
    std::fflush(stdout);
    std::string text;
    // After dup2, standard output shares the temporary file's offset, so the offset is the byte
    // count written; pread from 0 leaves it unmoved.
    long end = static_cast<long>(lseek(STDOUT_FILENO, 0, SEEK_CUR));
    text.resize(static_cast<std::size_t>(end));
    if (end > 0 && pread(fileno(file_), &text[0], text.size(), 0) != end) text.clear();
    return text;
}

std::vector<ColourRun> ColourRuns(const std::string& text) {
    std::vector<ColourRun> runs;
    auto add = [&runs](unsigned attribute, std::string piece) {
        if (piece.empty()) return;
        if (!runs.empty() && runs.back().attribute == attribute)
            runs.back().text += piece;
        else
            runs.push_back({attribute, piece});
    };
    unsigned attribute = 7;
    std::size_t from = 0;
    for (const auto& change : fake::state.attributeChanges) {
        std::size_t to =
            change.outputOffset < 0 ? from : static_cast<std::size_t>(change.outputOffset);
        if (to > text.size()) to = text.size();
        // For example, "abcdef" with changes to 12 at offset 2 and to 7 at offset 4 gives
        // {7,"ab"}, {12,"cd"}, {7,"ef"}.
        if (to > from) add(attribute, text.substr(from, to - from));
        if (to > from) from = to;
        attribute = change.attribute;
    }
    add(attribute, text.substr(from));
    return runs;
}

void PrintTo(const ColourRun& run, std::ostream* os) {
    *os << "{" << run.attribute << ", \"";
    for (char c : run.text) {
        if (c == '\r')
            *os << "\\r";
        else if (c == '\n')
            *os << "\\n";
        else if (c == '\t')
            *os << "\\t";
        else
            *os << c;
    }
    *os << "\"}";
}
