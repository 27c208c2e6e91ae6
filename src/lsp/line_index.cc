#include "lsp/line_index.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether a line starts at offset at (0 < at <= size), and whether the line end before it is a
// lone CR.
bool StartsLine(const char* text, std::size_t size, std::size_t at, bool* lone) {
    const char before = text[at - 1];
    *lone = before == '\r' && (at == size || text[at] != '\n');
    return before == '\n' || *lone;
}

// Appends the line starts in [from, to] (from > 0, to <= size); counts the lone CRs.
std::size_t FindStarts(const char* text, std::size_t size, std::size_t from, std::size_t to,
                       std::vector<std::uint32_t>* out) {
    std::size_t lone = 0;
    for (std::size_t at = from; at <= to; ++at) {
        // Jump to the next byte that can end a line; a line starts after it.
        const char* p = text + at - 1;
        const std::size_t left = to - (at - 1);
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', left));
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', lf ? lf - p : left));
        const char* end = cr ? cr : lf;
        if (!end) break;
        at = static_cast<std::size_t>(end - text) + 1;
        if (at > to) break;
        bool isLone;
        if (StartsLine(text, size, at, &isLone)) {
            out->push_back(static_cast<std::uint32_t>(at));
            lone += isLone;
        }
    }
    return lone;
}

}  // namespace

void IndexLines(const char* text, std::size_t size, LineIndex* index) {
    index->starts.clear();
    index->starts.push_back(0);
    index->loneCarriageReturns = size > 0 ? FindStarts(text, size, 1, size, &index->starts) : 0;
}

LineEdit PrepareLineEdit(const LineIndex& index, const char* text, std::size_t from,
                         std::size_t removed) {
    LineEdit edit = {from, removed, 0, 0, 0};
    const auto& s = index.starts;
    // Starts at from .. from + removed may change: the bytes before or at them change. Line 0
    // always starts at 0.
    const std::uint32_t low = static_cast<std::uint32_t>(std::max<std::size_t>(from, 1));
    const std::uint32_t high = static_cast<std::uint32_t>(from + removed);
    edit.first = static_cast<std::size_t>(std::lower_bound(s.begin(), s.end(), low) - s.begin());
    edit.last = static_cast<std::size_t>(std::upper_bound(s.begin(), s.end(), high) - s.begin());
    for (std::size_t i = edit.first; i < edit.last; ++i)
        if (text[s[i] - 1] == '\r') ++edit.loneDropped;
    return edit;
}

void FinishLineEdit(LineIndex* index, const LineEdit& edit, const char* text, std::size_t size,
                    std::size_t inserted) {
    std::vector<std::uint32_t> found;
    std::size_t lone = 0;
    const std::size_t from = std::max<std::size_t>(edit.from, 1);
    const std::size_t to = edit.from + inserted;
    if (from <= to && to <= size) lone = FindStarts(text, size, from, to, &found);
    auto& s = index->starts;
    // The starts after the edit move by the change in length.
    const std::int64_t shift =
        static_cast<std::int64_t>(inserted) - static_cast<std::int64_t>(edit.removed);
    for (std::size_t i = edit.last; i < s.size(); ++i)
        s[i] = static_cast<std::uint32_t>(static_cast<std::int64_t>(s[i]) + shift);
    const std::size_t dropped = edit.last - edit.first;
    if (found.size() > dropped) {
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(edit.last), found.size() - dropped, 0);
    } else if (found.size() < dropped) {
        s.erase(s.begin() + static_cast<std::ptrdiff_t>(edit.first + found.size()),
                s.begin() + static_cast<std::ptrdiff_t>(edit.last));
    }
    std::copy(found.begin(), found.end(), s.begin() + static_cast<std::ptrdiff_t>(edit.first));
    index->loneCarriageReturns = index->loneCarriageReturns - edit.loneDropped + lone;
}

std::size_t LineOfOffset(const LineIndex& index, std::size_t offset) {
    const auto& s = index.starts;
    auto after = std::upper_bound(s.begin(), s.end(), static_cast<std::uint32_t>(offset));
    return static_cast<std::size_t>(after - s.begin()) - 1;
}

void LineBounds(const LineIndex& index, const char* text, std::size_t size, std::size_t line,
                std::size_t* start, std::size_t* end) {
    const auto& s = index.starts;
    if (line >= s.size()) {
        *start = *end = size;
        return;
    }
    *start = s[line];
    if (line + 1 == s.size()) {
        *end = size;
        return;
    }
    std::size_t next = s[line + 1];
    // The line end before the next line: LF, CR LF or CR.
    std::size_t e = next - 1;
    if (text[e] == '\n' && e > *start && text[e - 1] == '\r') --e;
    *end = e;
}
