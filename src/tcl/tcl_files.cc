#include "tcl/tcl_files.h"

#include <cstring>

#include "text/strings.h"

namespace {

// One word of a line: [begin, end), with end at a space, a tab or the line's end.
struct Word {
    const char* begin;
    const char* end;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool EndsLine(char c) {
    return c == '\n' || c == '\r';
}

// The next word at or after at, within [at, lineEnd); an empty word when there is none.
Word NextWord(const char* at, const char* lineEnd) {
    while (at < lineEnd && IsBlank(*at)) ++at;
    const char* end = at;
    while (end < lineEnd && !IsBlank(*end)) ++end;
    return {at, end};
}

// The last path component of the word.
Word BaseName(Word word) {
    for (const char* p = word.end; p > word.begin; --p)
        if (p[-1] == '/' || p[-1] == '\\') return {p, word.end};
    return word;
}

bool Is(Word word, const char* name) {
    const std::size_t length = std::strlen(name);
    return static_cast<std::size_t>(word.end - word.begin) == length &&
           std::memcmp(word.begin, name, length) == 0;
}

// The program's name, bare or with a version of digits and dots: tclsh, tclsh8.6, wish9.0.
bool IsProgram(Word word, const char* program) {
    const Word base = BaseName(word);
    const std::size_t length = std::strlen(program);
    if (static_cast<std::size_t>(base.end - base.begin) < length ||
        std::memcmp(base.begin, program, length) != 0)
        return false;
    for (const char* p = base.begin + length; p < base.end; ++p)
        if (!((*p >= '0' && *p <= '9') || *p == '.')) return false;
    return true;
}

const char* LineEnd(const char* at, const char* end) {
    while (at < end && !EndsLine(*at)) ++at;
    return at;
}

// The program a "#!" line runs: its first word, or after env the first word that is neither
// an option nor a NAME=VALUE setting.
Word Interpreter(const char* head, const char* lineEnd) {
    Word word = NextWord(head + 2, lineEnd);
    if (!Is(BaseName(word), "env")) return word;
    for (;;) {
        word = NextWord(word.end, lineEnd);
        if (word.begin == word.end) return word;
        if (*word.begin == '-' || std::memchr(word.begin, '=', word.end - word.begin)) continue;
        return word;
    }
}

}  // namespace

bool IsTclFileName(const char* name) {
    if (!name) return false;
    if (std::strcmp(name, "tclIndex") == 0) return true;
    const char* dot = std::strrchr(name, '.');
    if (!dot || dot == name) return false;
    static const char* const kExtensions[] = {".tcl", ".tm",   ".tk",  ".test",
                                              ".exp", ".itcl", ".itk", ".xotcl"};
    for (const char* extension : kExtensions)
        if (CompareNoCase(dot, extension) == 0) return true;
    return false;
}

bool StartsLikeTclScript(const char* head, std::size_t size) {
    if (!head || size < 2 || head[0] != '#' || head[1] != '!') return false;
    const char* end = head + size;
    const char* lineEnd = LineEnd(head, end);
    const Word program = Interpreter(head, lineEnd);
    if (IsProgram(program, "tclsh") || IsProgram(program, "wish") || IsProgram(program, "expect"))
        return true;
    if (!Is(BaseName(program), "sh") && !Is(BaseName(program), "bash")) return false;
    for (const char* line = lineEnd; line < end;) {
        while (line < end && EndsLine(*line)) ++line;
        const char* next = LineEnd(line, end);
        const Word first = NextWord(line, next);
        if (Is(first, "exec")) {
            const Word runs = NextWord(first.end, next);
            if (IsProgram(runs, "tclsh") || IsProgram(runs, "wish")) return true;
        }
        line = next;
    }
    return false;
}
