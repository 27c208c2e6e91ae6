#include "text/strings.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

int FoldCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

}  // namespace

int CompareNoCaseN(const char* a, const char* b, int count) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (int i = 0; i < count; ++i) {
        int ca = FoldCase(static_cast<unsigned char>(a[i]));
        int cb = FoldCase(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}

int CompareNoCase(const char* a, const char* b) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (;; ++a, ++b) {
        int ca = FoldCase(static_cast<unsigned char>(*a));
        int cb = FoldCase(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

char* CopyString(char* dest, const char* src, int maxChars) {
    if (!dest || !src) return dest;
    int i = 0;
    for (; i < maxChars && src[i]; ++i) dest[i] = src[i];
    dest[i] = '\0';
    return dest;
}

int FindChar(const char* s, char c) {
    if (!s || c == '\0') return 0;
    for (int i = 0; s[i]; ++i)
        if (s[i] == c) return i + 1;
    return 0;
}

void AppendString(char* dest, const char* src, int maxChars) {
    if (!dest || !src) return;
    CopyString(dest + std::strlen(dest), src, maxChars);
}

char* AppendStringAlloc(char** str, const char* src, int maxChars) {
    if (!str) return nullptr;
    if (!src) return *str;
    std::size_t n = std::strlen(src);
    if (n > INT_MAX) n = INT_MAX;  // counts are ints
    if (maxChars >= 1 && static_cast<std::size_t>(maxChars) < n) n = maxChars;
    if (!*str) {
        *str = static_cast<char*>(std::malloc(n + 1));
        if (*str) CopyString(*str, src, static_cast<int>(n));
        return *str;
    }
    std::size_t have = std::strlen(*str);
    char* grown = static_cast<char*>(std::realloc(*str, have + n + 1));
    // Nobody can reach the old text through *str any more, so do not leak it.
    if (!grown) std::free(*str);
    *str = grown;
    if (grown) AppendString(grown, src, static_cast<int>(n));
    return *str;
}

std::int16_t IsOperatorChar(const char* s) {
    if (!s || !*s) return 0;
    return FindChar("+-/*%!~&|^<>?=", *s) > 0 ? 1 : 0;
}
