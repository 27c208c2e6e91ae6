/*
 * Tests the character counting of positions.h: MeasureCharacter on valid sequences and on each way
 * a sequence can fail, ByteOfCharacter on fixed lines in both encodings, CharacterOfByte as its
 * inverse over every byte of a mixed line, and WidthAt. The invalid cases follow one rule: the
 * longest valid start of a sequence, or a byte that starts none, is one character of one unit.
 */
#include "lsp/positions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// bytesTaken and units are what MeasureCharacter must give for the first character of bytes; the
// bytes after it only show where it has to stop.
struct MeasureCase {
    const char* what;
    std::string bytes;
    int bytesTaken, units;
};

TEST(MeasureCharacterTest, ValidSequencesAndTheLongestStartOfAnInvalidOne) {
    // A lead whose second byte falls outside its narrowed range takes one byte, as E0 80 and ED A0
    // do, and so does a lead followed by another lead, as in C3 C3.
    const std::vector<MeasureCase> cases = {
        {"ASCII", "a", 1, 1},
        {"two bytes", "\xC3\xA9", 2, 1},
        {"three bytes", "\xE2\x82\xAC", 3, 1},
        {"four bytes: a surrogate pair", "\xF0\x9F\x98\x80", 4, 2},
        {"the last code point", "\xF4\x8F\xBF\xBF", 4, 2},
        {"a continuation byte alone", "\x80x", 1, 1},
        {"C0 starts nothing (overlong)", "\xC0\x80", 1, 1},
        {"C1 starts nothing (overlong)", "\xC1\xBF", 1, 1},
        {"F5 starts nothing", "\xF5\x80\x80\x80", 1, 1},
        {"FF", "\xFF", 1, 1},
        {"a three-byte start cut short", "\xE2\x82x", 2, 1},
        {"a four-byte start cut short", "\xF0\x9F\x98x", 3, 1},
        {"cut short by the end", "\xF0\x9F", 2, 1},
        {"E0 with an overlong second byte", "\xE0\x80\x80", 1, 1},
        {"ED with a surrogate's second byte", "\xED\xA0\x80", 1, 1},
        {"ED below the surrogates", "\xED\x9F\xBF", 3, 1},
        {"F0 with an overlong second byte", "\xF0\x80\x80\x80", 1, 1},
        {"F4 past U+10FFFF", "\xF4\x90\x80\x80", 1, 1},
        {"two bytes then a new lead", "\xC3\xC3\xA9", 1, 1},
    };
    for (const MeasureCase& c : cases) {
        CharacterSize size = MeasureCharacter(
            reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(size.bytes, c.bytesTaken) << c.what;
        EXPECT_EQ(size.units, c.units) << c.what;
    }
}

struct LineCase {
    const char* what;
    std::string line;
    std::int64_t character;
    PositionEncoding encoding;
    std::size_t byte;
};

// Short names keep each case of the tables below on one line.
constexpr PositionEncoding kUtf8 = PositionEncoding::kUtf8;
constexpr PositionEncoding kUtf16 = PositionEncoding::kUtf16;

TEST(ByteOfCharacterTest, CountsInTheEncoding) {
    // h, é, 😀 and { take 1, 2, 4 and 1 bytes and 1, 1, 2 and 1 units, so the line is 8 bytes and 5
    // units: character 4 is byte 7 and 5 is the end.
    const std::string mixed = "h\xC3\xA9\xF0\x9F\x98\x80{";  // h é 😀 {
    // FF, the cut-short E2 82, z, and ED, A0 and 80 each alone are one unit apiece, so character n
    // is byte n + 1 from character 2 on: 2 is byte 3 and 6 is byte 7.
    const std::string broken =
        "\xFF"
        "\xE2\x82"
        "z"
        "\xED\xA0\x80"
        "{";  // FF, E2 82, z, ED, A0, 80
    const std::vector<LineCase> cases = {
        {"the start", mixed, 0, kUtf16, 0},
        {"after é", mixed, 2, kUtf16, 3},
        {"the bracket after 😀", mixed, 4, kUtf16, 7},
        {"inside 😀's pair: its start", mixed, 3, kUtf16, 3},
        {"one past the end", mixed, 5, kUtf16, 8},
        {"far past the end", mixed, 900, kUtf16, 8},
        {"negative", mixed, -3, kUtf16, 0},
        {"UTF-8 counts bytes", mixed, 7, kUtf8, 7},
        {"UTF-8 past the end", mixed, 9, kUtf8, 8},
        {"invalid bytes: FF is one", broken, 1, kUtf16, 1},
        {"invalid bytes: E2 82 cut short is one", broken, 2, kUtf16, 3},
        {"invalid bytes: a surrogate's three bytes are three", broken, 6, kUtf16, 7},
        {"invalid bytes in UTF-8: bytes", broken, 6, kUtf8, 6},
        {"a long ASCII run", std::string(300, 'a') + "\xC3\xA9" + "b", 301, kUtf16, 302},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(ByteOfCharacter(c.line.data(), c.line.size(), c.character, c.encoding), c.byte)
            << c.what;
}

// Every byte offset, one past the end included, maps to a character whose start is no later than
// that byte, the byte itself in UTF-8, and that start maps back to the same character.
TEST(CharacterOfByteTest, IsTheInverseOnCharacterStarts) {
    const std::string line =
        "a\xC3\xA9\xF0\x9F\x98\x80\xFF\xE2\x82x\xED\xA0\x80\xF4\x90\x80\x80" + std::string(40, 'z');
    for (PositionEncoding encoding : {kUtf8, kUtf16}) {
        for (std::size_t byte = 0; byte <= line.size(); ++byte) {
            const std::int64_t character =
                CharacterOfByte(line.data(), line.size(), byte, encoding);
            const std::size_t back = ByteOfCharacter(line.data(), line.size(), character, encoding);
            // Back to the byte itself, or to the start of the character it falls inside.
            EXPECT_LE(back, byte) << byte;
            if (encoding == kUtf8) {
                EXPECT_EQ(back, byte);
            }
            EXPECT_EQ(CharacterOfByte(line.data(), line.size(), back, encoding), character) << byte;
        }
    }
    // The invalid bytes count one unit each: a(1) é(1) 😀(2) FF(1) E2 82(1) x(1) ED A0 80(3)
    // F4 90 80 80(4) then z.
    EXPECT_EQ(CharacterOfByte(line.data(), line.size(), 18, kUtf16), 14);
    // Byte 5 lies inside 😀, which starts after a and é, so it counts as character 2.
    EXPECT_EQ(CharacterOfByte(line.data(), line.size(), 5, kUtf16), 2);  // inside 😀
    // An offset past the line counts as the line's end.
    EXPECT_EQ(CharacterOfByte(line.data(), line.size(), 900, kUtf16),
              CharacterOfByte(line.data(), line.size(), line.size(), kUtf16));
}

TEST(WidthAtTest, OneCharacterInTheEncodingAndNothingAtTheEnd) {
    const std::string line = "\xF0\x9F\x98\x80\xC3\xA9{\xE2\x82";
    // 😀 at 0 is 4 bytes but 2 units, é at 4 is one unit, the cut-short E2 82 at 7 is 2 bytes, and
    // 9 is the line's end.
    EXPECT_EQ(WidthAt(line.data(), line.size(), 0, kUtf16), 2);
    EXPECT_EQ(WidthAt(line.data(), line.size(), 0, kUtf8), 4);
    EXPECT_EQ(WidthAt(line.data(), line.size(), 4, kUtf16), 1);
    EXPECT_EQ(WidthAt(line.data(), line.size(), 6, kUtf8), 1);
    EXPECT_EQ(WidthAt(line.data(), line.size(), 7, kUtf8), 2);  // cut short at the end
    EXPECT_EQ(WidthAt(line.data(), line.size(), 9, kUtf16), 0);
}

}  // namespace
