/*
 * Byte-string helpers for case-folded comparison, bounded copying and appending, 1-based character
 * search and operator detection, plus a copy that turns bytes a terminal would act on into '?'.
 * Both comparisons fold case through FoldCase, which changes only ASCII A to Z. CopyShowable walks
 * the source once. Utf8Length decides whether bytes from 0x80 up start a valid UTF-8 character,
 * and ActsOnTerminal judges every byte outside one. AppendStringAlloc builds on AppendString,
 * which builds on CopyString.
 */
#include "text/strings.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

int FoldCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// The length of the valid UTF-8 character at s[0, length), 0 when there is none.
int Utf8Length(const unsigned char* s, int length) {
    unsigned char lead = s[0];
    // The lead byte alone fixes the length: 0xE2 gives 3, 0xF0 gives 4, and anything below 0xE0
    // gives 2. Leads below 0xC2 (continuation bytes and overlong two-byte forms) or above 0xF4 are
    // rejected on the next line.
    int size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC2 || lead > 0xF4 || size > length) return 0;
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (s[1] < low || s[1] > high) return 0;
    for (int i = 2; i < size; ++i)
        if (s[i] < 0x80 || s[i] > 0xBF) return 0;
    return size;
}

bool ActsOnTerminal(unsigned char c, bool keepLineEnds) {
    if (c == '\t') return false;
    if (keepLineEnds && (c == '\n' || c == '\r')) return false;
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

}  // namespace

int CompareNoCaseN(const char* a, const char* b, int count) {
    // A null string sorts before any non-null one, and two nulls are equal.
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (int i = 0; i < count; ++i) {
        int ca = FoldCase(static_cast<unsigned char>(a[i]));
        int cb = FoldCase(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
        // The two bytes are equal here, so a NUL means both strings ended at the same place.
        if (ca == 0) return 0;
    }
    return 0;
}

int CopyShowable(char* dest, const char* src, int maxChars, bool keepLineEnds) {
    if (!dest || !src) return 0;
    int length = 0;
    while ((maxChars < 0 || length < maxChars) && src[length] != '\0') ++length;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    int replaced = 0;
    for (int at = 0; at < length;) {
        // ASCII bytes get size 0 and take the byte-by-byte path below, as invalid sequences do.
        // For example "\xe2\x80\x9b" with maxChars 2 has length 2, so Utf8Length finds 3 > 2 and
        // answers 0; 0xE2 is then kept and 0x80 becomes '?'.
        int size = s[at] >= 0x80 ? Utf8Length(s + at, length - at) : 0;
        // U+0080 to U+009F are encoded as C2 80 to C2 9F, and both bytes of such a character are
        // replaced.
        bool c1 = size == 2 && s[at] == 0xC2 && s[at + 1] <= 0x9F;
        if (size > 0 && !c1) {
            std::memcpy(dest + at, s + at, static_cast<std::size_t>(size));
            at += size;
            continue;
        }
        for (int end = at + (size > 0 ? size : 1); at < end; ++at) {
            bool acts = c1 || ActsOnTerminal(s[at], keepLineEnds);
            dest[at] = acts ? '?' : src[at];
            replaced += acts ? 1 : 0;
        }
    }
    // dest must hold length + 1 bytes.
    dest[length] = '\0';
    return replaced;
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
    // A count of 0 or below copies nothing and leaves dest empty.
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
    // dest must already be terminated, since strlen decides where the copy starts.
    CopyString(dest + std::strlen(dest), src, maxChars);
}

char* AppendStringAlloc(char** str, const char* src, int maxChars) {
    if (!str) return nullptr;
    if (!src) return *str;
    std::size_t n = std::strlen(src);
    if (n > INT_MAX) n = INT_MAX;  // counts are ints
    // A count below 1 keeps the whole length. For example, appending "cde" with 1 sets n to 1, so
    // "ab" is grown to four bytes holding "abc".
    if (maxChars >= 1 && static_cast<std::size_t>(maxChars) < n) n = maxChars;
    if (!*str) {
        *str = static_cast<char*>(std::malloc(n + 1));
        // CopyString writes n characters and the terminator, exactly the n + 1 bytes allocated.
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
    // Only the first character is looked at, so "&&" and "&x" both give 1.
    return FindChar("+-/*%!~&|^<>?=", *s) > 0 ? 1 : 0;
}
