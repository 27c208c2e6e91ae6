// Characters within one line as a client counts them: in UTF-8 bytes or in UTF-16 code units.
// A byte that begins no valid UTF-8 sequence, or the longest start of one cut short, counts as
// one character of one unit, as a decoder that puts one U+FFFD in its place shows it.
#pragma once

#include <cstddef>
#include <cstdint>

enum class PositionEncoding : std::uint8_t { kUtf8, kUtf16 };

// The first character of the bytes [text, text + length), length > 0: how many bytes it takes
// and how many UTF-16 code units a client shows for it (2 for those past U+FFFF, 1 else).
struct CharacterSize {
    std::uint8_t bytes;
    std::uint8_t units;
};
CharacterSize MeasureCharacter(const unsigned char* text, std::size_t length);

// The byte offset within a line of length bytes (its line end excluded) where the character
// numbered `character` (from 0, in the encoding) starts: the line's length for one past its
// end, and the start of a character that `character` falls inside.
std::size_t ByteOfCharacter(const char* line, std::size_t length, std::int64_t character,
                            PositionEncoding encoding);

// The character number (from 0, in the encoding) of the byte at offset within a line of length
// bytes; an offset inside a character counts as that character's start, one past the end as
// the end.
std::int64_t CharacterOfByte(const char* line, std::size_t length, std::size_t offset,
                             PositionEncoding encoding);

// How many characters (in the encoding) the character at offset takes: 0 at the line's end.
std::int64_t WidthAt(const char* line, std::size_t length, std::size_t offset,
                     PositionEncoding encoding);
