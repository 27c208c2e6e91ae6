#include "text/highlight.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "text/strings.h"

namespace {

// A string or block comment still open at the end of the last line drawn.
int stringOpen = 0;
int commentOpen = 0;

const char kNumberStart[] = "01234567890.";
const char kNumberBody[] = "0123456789abcdefABCDEF.xob";
const char kBrackets[] = "[]{}();";
const char kOperators[] = "+-*/%^~!<>=?";

const int kCommentColour = 2;
const int kNumberColour = 6;
const int kVariableColour = 10;
const int kOperatorColour = 11;
const int kMarkedColour = 13;
const int kBracketColour = 15;

int Byte(char c) {
    return static_cast<unsigned char>(c);
}

bool IsLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

bool IsWordChar(int c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}

bool InSet(const char* set, int c) {
    return FindChar(set, static_cast<char>(c)) > 0;
}

void PutChar(int c) {
    std::putchar(c);
}

void PutText(const char* s) {
    std::fputs(s, stdout);
}

// A doubled backslash escapes nothing, so the second one forgets the first.
int Record(int lastChar, int c) {
    if (c == '\\') return lastChar == '\\' ? 0 : '\\';
    return c;
}

bool EndsKeyword(int c) {
    return !(IsWordChar(c) || c == '.');
}

// The first entry that matches at p, end check included: its index and, in *length, how many
// characters of the line it covers; -1 when none does.
int MatchKeyword(const char* const* keywords, int count, const char* p, int ignoreCase,
                 int* length) {
    for (int i = 0; i < count; ++i) {
        const char* entry = keywords[i];
        if (!entry || !*entry) continue;
        bool marked = entry[0] == '#';
        const char* word = marked ? entry + 1 : entry;
        int n = static_cast<int>(std::strlen(word));
        if (n == 0) continue;  // "#" alone would match nothing and never move on
        bool same = ignoreCase ? CompareNoCaseN(word, p, n) == 0 : std::strncmp(word, p, n) == 0;
        if (!same) continue;
        // Operator-led words like && may run straight into the next word.
        bool exempt = !marked && IsOperatorChar(entry);
        if (!exempt && !EndsKeyword(Byte(p[n]))) continue;
        *length = n;
        return i;
    }
    return -1;
}

void WriteLineEnd(int showLineEnd) {
    if (showLineEnd) {
        SetTextColour(kBracketColour);
        PutText("\x11\xD9");
    }
    ResetTextColour();
    PutText("\r\n");
}

}  // namespace

int WriteHighlightedLine(int reset, const char* const* keywords, int keywordCount, const char* text,
                         int showLineEnd, int keywordColour, int extraAttributes, int stringColour,
                         int ignoreCase) {
    if (reset) {
        stringOpen = 0;
        commentOpen = 0;
        return 0;
    }
    if (!text || !*text) {
        WriteLineEnd(showLineEnd);
        return 0;
    }
    int lastChar = 0;
    bool inVariable = false;
    // The line end went back to the default colour; a string from the last line goes on.
    if (stringOpen) SetTextColour(stringColour);

    const char* p = text;
    while (*p) {
        int c = Byte(*p);

        // A # outside a string comments out the rest of the line, even inside a word or a
        // block comment, whose "*/" it then hides.
        if (c == '#' && !stringOpen) {
            SetTextColour(kCommentColour);
            while (*p && *p != '\r') PutChar(Byte(*p++));
            ResetTextColour();
            if (*p == '\r') ++p;
            continue;
        }

        if (commentOpen) {
            SetTextColour(kCommentColour);
            if (p[0] == '*' && p[1] == '/') {
                PutText("*/");
                ResetTextColour();
                commentOpen = 0;
                p += 2;
            } else {
                PutChar(c);
                ++p;
            }
            continue;
        }

        // The * of "/*" may close it too, so "/*/" is a whole comment.
        if (!stringOpen && c == '/' && p[1] == '*') {
            SetTextColour(kCommentColour);
            commentOpen = 1;
            while (*p && !(p[0] == '*' && p[1] == '/')) PutChar(Byte(*p++));
            if (*p) {
                PutText("*/");
                ResetTextColour();
                commentOpen = 0;
                p += 2;
            }
            continue;
        }

        if (inVariable) {
            if (IsLetter(c) || IsDigit(c) || c == ':' || c == '_' || c == '.') {
                PutChar(c);
                lastChar = Record(lastChar, c);
                ++p;
            } else {
                inVariable = false;
                ResetTextColour();
                lastChar = 0;
            }
            continue;
        }

        // Numbers leave lastChar alone, so a keyword may follow one directly.
        if (!stringOpen && !IsWordChar(lastChar) && InSet(kNumberStart, c)) {
            SetTextColour(kNumberColour);
            while (*p && InSet(kNumberBody, Byte(*p))) PutChar(Byte(*p++));
            ResetTextColour();
            continue;
        }

        if (!stringOpen && InSet(kBrackets, c)) {
            SetTextColour(kBracketColour);
            PutChar(c);
            ResetTextColour();
            lastChar = c;
            ++p;
            continue;
        }

        // Inside braces anything but a line break belongs to the variable; a } with no open
        // brace ends it and is drawn as a bracket.
        if (!stringOpen && c == '$') {
            inVariable = true;
            SetTextColour(kVariableColour);
            int depth = 0;
            for (;; ++p) {
                int v = Byte(*p);
                bool member = IsLetter(v) || IsDigit(v) || v == '$' || v == ':' || v == '_' ||
                              v == '.' || v == '{' || v == '}';
                if (!member && depth <= 0) break;
                if (v == '}') {
                    if (depth == 0) break;
                    --depth;
                } else if (v == '{') {
                    ++depth;
                }
                if (depth > 0 && (v == '\r' || v == '\n')) break;
                if (v == '\0') break;
                PutChar(v);
            }
            ResetTextColour();
            continue;
        }

        if (c == '"' && lastChar != '\\') {
            SetTextColour(stringColour);
            PutChar(c);
            if (stringOpen) ResetTextColour();
            stringOpen = !stringOpen;
            ++p;
            continue;
        }

        if (stringOpen) {
            if (c == '\r')
                PutText("\\r");
            else if (c == '\n')
                PutText("\\n");
            else
                PutChar(c);
            lastChar = Record(lastChar, c);
            ++p;
            continue;
        }

        if (InSet(kOperators, c)) {
            SetTextColour(extraAttributes | kOperatorColour);
            PutChar(c);
            ResetTextColour();
            lastChar = c;
            ++p;
            continue;
        }

        int length = 0;
        int match = -1;
        if (keywords && keywordCount >= 1 && !IsWordChar(lastChar))
            match = MatchKeyword(keywords, keywordCount, p, ignoreCase, &length);
        if (match >= 0) {
            const char* entry = keywords[match];
            if (entry[0] == '#') {
                // Drawn as the table writes it, whatever the case in the line.
                SetTextColour(extraAttributes | kMarkedColour);
                std::printf("%s", entry + 1);
            } else {
                SetTextColour(extraAttributes | keywordColour);
                char* copy = nullptr;
                if (AppendStringAlloc(&copy, p, length))
                    std::printf("%s", copy);
                else
                    std::fwrite(p, 1, static_cast<std::size_t>(length), stdout);
                std::free(copy);
            }
            ResetTextColour();
            p += length;
            continue;
        }

        PutChar(c);
        lastChar = Record(lastChar, c);
        ++p;
    }

    WriteLineEnd(showLineEnd);
    return 0;
}
