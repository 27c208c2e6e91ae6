/*
 * Counts characters within one line in UTF-8 bytes or UTF-16 code units, with MeasureCharacter
 * deciding how many bytes and units each non-ASCII character takes. ByteOfCharacter and
 * CharacterOfByte walk the line from its start, passing each run of ASCII bytes in one step, since
 * there one byte is one unit, and measuring the other characters one at a time. WidthAt measures
 * the one character at an offset. In UTF-8 the byte offset is the character number, so those
 * conversions need no walk.
 */
#include "lsp/positions.h"

namespace {

// Whether c lies in [low, high]; by default, the range of any continuation byte.
bool Continuation(unsigned char c, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return c >= low && c <= high;
}

// The run of bytes from `from` that holds no byte past 0x7F, up to `to`.
std::size_t AsciiRun(const unsigned char* text, std::size_t from, std::size_t to) {
    std::size_t at = from;
    while (at < to && text[at] < 0x80) ++at;
    return at - from;
}

}  // namespace

CharacterSize MeasureCharacter(const unsigned char* t, std::size_t length) {
    const unsigned char lead = t[0];
    // ASCII: one byte and one unit.
    if (lead < 0x80) return {1, 1};
    // The bytes a well-formed sequence that starts with lead takes, and the range its second
    // byte must lie in.
    std::uint8_t need;
    // Only the second byte's range depends on the lead: E0 and F0 raise its low end, ED and F4
    // lower its high end.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return {1, 1};  // a continuation byte alone, C0, C1, F5 to FF
    }
    // Takes each following byte that fits until need bytes or length is reached; the first byte
    // that does not fit is left for the next character. For E2 82 'x', taken reaches 2 and stops
    // at 'x', giving {2, 1}.
    std::uint8_t taken = 1;
    while (taken < need && taken < length &&
           Continuation(t[taken], taken == 1 ? low : 0x80, taken == 1 ? high : 0xBF))
        ++taken;
    if (taken < need) return {taken, 1};  // cut short: one replacement for the whole start
    // Only a full four-byte sequence encodes a code point past U+FFFF, which UTF-16 shows as a
    // pair of units.
    return {need, static_cast<std::uint8_t>(need == 4 ? 2 : 1)};
}

std::size_t ByteOfCharacter(const char* line, std::size_t length, std::int64_t character,
                            PositionEncoding encoding) {
    // Zero or a negative character is the line's start.
    if (character <= 0) return 0;
    if (encoding == PositionEncoding::kUtf8)
        return static_cast<std::uint64_t>(character) < length ? static_cast<std::size_t>(character)
                                                              : length;
    const auto* text = reinterpret_cast<const unsigned char*>(line);
    std::size_t at = 0;
    std::int64_t units = 0;
    // Stops once units reach character or the line ends; at is then the answer, the line's length
    // for any character past its end.
    while (at < length && units < character) {
        std::size_t run = AsciiRun(text, at, length);
        if (run > 0) {
            if (static_cast<std::int64_t>(run) >= character - units)
                return at + static_cast<std::size_t>(character - units);
            at += run;
            units += static_cast<std::int64_t>(run);
            continue;
        }
        CharacterSize size = MeasureCharacter(text + at, length - at);
        // For "h", é and 😀 with character 3, 😀 starts at units 2 and 2 + 2 > 3, so byte 3, its
        // start, is returned.
        if (units + size.units > character) break;  // inside this character: its start
        at += size.bytes;
        units += size.units;
    }
    return at;
}

std::int64_t CharacterOfByte(const char* line, std::size_t length, std::size_t offset,
                             PositionEncoding encoding) {
    // Offsets past the line count as its end.
    if (offset > length) offset = length;
    if (encoding == PositionEncoding::kUtf8) return static_cast<std::int64_t>(offset);
    const auto* text = reinterpret_cast<const unsigned char*>(line);
    std::size_t at = 0;
    std::int64_t units = 0;
    while (at < offset) {
        std::size_t run = AsciiRun(text, at, offset);
        at += run;
        units += static_cast<std::int64_t>(run);
        if (at >= offset) break;
        // Measured up to the line's end, not to offset, so a character that straddles offset keeps
        // its full size and is seen to hold offset instead of being cut short there.
        CharacterSize size = MeasureCharacter(text + at, length - at);
        if (at + size.bytes > offset) break;  // offset falls inside it
        at += size.bytes;
        units += size.units;
    }
    return units;
}

std::int64_t WidthAt(const char* line, std::size_t length, std::size_t offset,
                     PositionEncoding encoding) {
    // At or past the line's end there is no character.
    if (offset >= length) return 0;
    CharacterSize size =
        MeasureCharacter(reinterpret_cast<const unsigned char*>(line) + offset, length - offset);
    // A cut-short start such as E2 82 is 2 bytes wide in UTF-8 but one unit in UTF-16.
    return encoding == PositionEncoding::kUtf8 ? size.bytes : size.units;
}
