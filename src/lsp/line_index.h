// Where the lines of a text start, by the line ends a client counts: LF, CR LF, and a CR alone.
// Kept up to date through edits without reading the whole text again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct LineIndex {
    std::vector<std::uint32_t> starts;  // the offset of each line's first byte; starts[0] is 0
    std::size_t loneCarriageReturns;    // line ends that are a CR without an LF after it
};

// Indexes a whole text of size bytes (at most 4 GiB - 1).
void IndexLines(const char* text, std::size_t size, LineIndex* index);

// An edit of the text in two steps: Prepare on the text before the bytes [from, from + removed)
// are replaced, Finish on the text after inserted bytes took their place.
struct LineEdit {
    std::size_t from, removed;
    std::size_t first, last;  // the entries [first, last) to be found again
    std::size_t loneDropped;  // lone CRs among them
};
LineEdit PrepareLineEdit(const LineIndex& index, const char* text, std::size_t from,
                         std::size_t removed);
void FinishLineEdit(LineIndex* index, const LineEdit& edit, const char* text, std::size_t size,
                    std::size_t inserted);

// The line (from 0) that holds the byte at offset.
std::size_t LineOfOffset(const LineIndex& index, std::size_t offset);

// The bytes of a line, its line end excluded: [*start, *end). Lines past the last are empty at
// the text's end.
void LineBounds(const LineIndex& index, const char* text, std::size_t size, std::size_t line,
                std::size_t* start, std::size_t* end);
