#include "diagnosis/unread_text.h"

#include <cstdio>

#include "parity/loader.h"

namespace {

bool StartsWith(const char* text, std::size_t size, const char* mark, std::size_t length) {
    if (size < length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] != mark[i]) return false;
    return true;
}

// A UTF-32 byte order mark, or ASCII characters padded to four bytes each.
bool LooksLikeUtf32(const char* text, std::size_t size) {
    if (StartsWith(text, size, "\xFF\xFE\0\0", 4) || StartsWith(text, size, "\0\0\xFE\xFF", 4))
        return true;
    const std::size_t quads = (size < 256 ? size : 256) / 4;
    if (quads < 2) return false;
    std::size_t padded = 0;
    for (std::size_t i = 0; i < quads; ++i) {
        const char* q = text + 4 * i;
        padded += (q[1] == 0 && q[2] == 0 && q[3] == 0 && q[0] != 0) ||
                  (q[0] == 0 && q[1] == 0 && q[2] == 0 && q[3] != 0);
    }
    return padded >= quads - quads / 8;
}

// Control bytes that text does not hold (all but tab, the line ends, form feed and Esc) make up
// a tenth or more of the first few kilobytes: the bytes of a program or an image, say.
bool LooksBinary(const char* text, std::size_t size) {
    const std::size_t head = size < 4096 ? size : 4096;
    std::size_t control = 0;
    for (std::size_t i = 0; i < head; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        control += (c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' &&
                    c != 0x1B) ||
                   c == 0x7F;
    }
    return control >= 2 && control * 10 >= head;
}

}  // namespace

bool DescribeUnreadText(const char* text, std::size_t size, std::int32_t textLength, char* reason,
                        std::size_t reasonSize) {
    if (!reason || reasonSize == 0) return false;
    reason[0] = 0;
    if (!text) return false;
    const int head = size < 256 ? static_cast<int>(size) : 256;
    const char* hint = LooksLikeUtf32(text, size)   ? "UTF-32"
                       : LooksLikeUtf16(text, head) ? "UTF-16"
                                                    : nullptr;
    const std::size_t read = textLength < 0 ? 0 : static_cast<std::size_t>(textLength);
    if (read < size) {
        std::snprintf(reason, reasonSize,
                      "the text ends at a zero byte at offset %lu; the last %lu of %lu bytes were "
                      "not read%s%s%s",
                      static_cast<unsigned long>(read), static_cast<unsigned long>(size - read),
                      static_cast<unsigned long>(size), hint ? " (the file looks like " : "",
                      hint ? hint : "",
                      hint ? ": convert it to UTF-8 first, e.g. with iconv)" : "");
        return true;
    }
    // A byte order mark and no zero byte: characters beyond the ASCII ones only.
    if (StartsWith(text, size, "\xFF\xFE", 2) || StartsWith(text, size, "\xFE\xFF", 2)) {
        std::snprintf(reason, reasonSize,
                      "the file starts with a UTF-16 byte order mark: convert it to UTF-8 first, "
                      "e.g. with iconv");
        return true;
    }
    if (LooksBinary(text, size)) {
        std::snprintf(reason, reasonSize, "the file looks binary, not like text");
        return true;
    }
    return false;
}
