/*
 * Checks that ApplyEdit turns UTF-8 or UTF-16 positions into byte ranges, clamps or refuses them,
 * and leaves the line index equal to one built afresh. It also checks that PositionOfOffset and
 * WidthAtOffset map bytes back to positions, that growth past kMaxDocumentBytes is refused, and
 * that the text sits in a 64-byte-aligned block zeroed past its end. Every fixture is built
 * through SetText.
 */
#include "lsp/text_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Zero-initialised, so the version and the flags start cleared before SetText fills the text and
// its lines.
TextDocument Document(const std::string& text) {
    TextDocument document = {};
    SetText(&document, text.data(), text.size());
    return document;
}

struct EditCase {
    const char* what;
    TextPosition start, end;
    std::string inserted;
    PositionEncoding encoding;
    EditResult result;
    std::string text;  // after
};

TEST(ApplyEditTest, RangesInEitherEncodingClampedOrRefused) {
    const std::string before = "h\xC3\xA9{\r\n\xF0\x9F\x98\x80}\n";  // hé{ CR LF 😀} LF
    const auto u8 = PositionEncoding::kUtf8, u16 = PositionEncoding::kUtf16;
    const std::vector<EditCase> cases = {
        {"insert after é (UTF-16)",
         {0, 2},
         {0, 2},
         "x",
         u16,
         EditResult::kApplied,
         "h\xC3\xA9x{\r\n\xF0\x9F\x98\x80}\n"},
        {"insert after é (UTF-8)",
         {0, 3},
         {0, 3},
         "x",
         u8,
         EditResult::kApplied,
         "h\xC3\xA9x{\r\n\xF0\x9F\x98\x80}\n"},
        {"delete 😀 (UTF-16)", {1, 0}, {1, 2}, "", u16, EditResult::kApplied, "h\xC3\xA9{\r\n}\n"},
        {"join two lines over a CR LF",
         {0, 3},
         {1, 0},
         "",
         u16,
         EditResult::kApplied,
         "h\xC3\xA9{\xF0\x9F\x98\x80}\n"},
        {"a character past the line end is its end",
         {0, 99},
         {0, 99},
         "!",
         u16,
         EditResult::kApplied,
         "h\xC3\xA9{!\r\n\xF0\x9F\x98\x80}\n"},
        {"a line past the last is the text's end",
         {7, 0},
         {9, 3},
         "end",
         u16,
         EditResult::kPastTheEnd,
         before + "end"},
        {"the empty last line", {2, 0}, {2, 0}, "z", u16, EditResult::kApplied, before + "z"},
        {"a negative line", {-1, 0}, {0, 0}, "x", u16, EditResult::kNegative, before},
        {"a negative character", {0, 0}, {0, -5}, "x", u16, EditResult::kNegative, before},
        {"a reversed range", {1, 1}, {0, 1}, "x", u16, EditResult::kReversed, before},
    };
    for (const EditCase& c : cases) {
        TextDocument document = Document(before);
        EXPECT_EQ(
            ApplyEdit(&document, c.start, c.end, c.inserted.data(), c.inserted.size(), c.encoding),
            c.result)
            << c.what;
        // Refused cases expect the text exactly as before.
        EXPECT_EQ(std::string(document.text.data(), document.text.size()), c.text) << c.what;
        // An index built from scratch must match the one ApplyEdit kept up to date.
        LineIndex fresh;
        IndexLines(document.text.data(), document.text.size(), &fresh);
        EXPECT_EQ(document.lines.starts, fresh.starts) << c.what;
    }
}

TEST(PositionOfOffsetTest, LineAndCharacterOfEachByte) {
    // Byte offsets: { is 3, CR 4, LF 5, 😀 6 to 9, } 10 and the end 11. Offset 99, past the text,
    // is expected to give the end as well.
    TextDocument document = Document("h\xC3\xA9{\r\n\xF0\x9F\x98\x80}");
    struct Want {
        std::size_t offset;
        TextPosition utf16, utf8;
    };
    const std::vector<Want> wants = {
        {3, {0, 2}, {0, 3}},   // {
        {4, {0, 3}, {0, 4}},   // the CR: the line's end
        {5, {0, 3}, {0, 4}},   // the LF of the CR LF: the line's end too
        {10, {1, 2}, {1, 4}},  // }
        {11, {1, 3}, {1, 5}},  // the text's end
        {99, {1, 3}, {1, 5}},
    };
    for (const Want& w : wants) {
        TextPosition p16 = PositionOfOffset(document, w.offset, PositionEncoding::kUtf16);
        TextPosition p8 = PositionOfOffset(document, w.offset, PositionEncoding::kUtf8);
        EXPECT_EQ(p16.line, w.utf16.line) << w.offset;
        EXPECT_EQ(p16.character, w.utf16.character) << w.offset;
        EXPECT_EQ(p8.line, w.utf8.line) << w.offset;
        EXPECT_EQ(p8.character, w.utf8.character) << w.offset;
    }
    // 😀 at offset 6 takes a UTF-16 surrogate pair, so its width is 2.
    EXPECT_EQ(WidthAtOffset(document, 6, PositionEncoding::kUtf16), 2);
    EXPECT_EQ(WidthAtOffset(document, 4, PositionEncoding::kUtf16), 0);  // at the line end
}

TEST(ApplyEditTest, RefusesToGrowPastTheLimit) {
    TextDocument document = Document("a");
    const std::string big(kMaxDocumentBytes, 'x');
    // 1 existing byte plus 2^30 inserted would pass the limit by one.
    EXPECT_EQ(ApplyEdit(&document, {0, 0}, {0, 0}, big.data(), big.size(), PositionEncoding::kUtf8),
              EditResult::kTooLarge);
    EXPECT_EQ(std::string(document.text.data(), document.text.size()), "a");
}

}  // namespace

namespace {

// The scan reads aligned 64-byte pieces from the one that holds the text's start to the one
// that holds its zero byte: they must lie in the text's own block, and hold set bytes.
TEST(DocumentTextTest, ABlockOfItsOwnOnA64ByteBoundaryZeroedToItsLastPiece) {
    // A 2-byte text fits one piece. At 100 bytes its zero byte lies in the second piece. At
    // exactly 64 bytes the zero byte starts the second piece.
    for (const std::string& text :
         {std::string("ab"), std::string(100, 'x'), std::string(64, 'y')}) {
        TextDocument document = {};
        SetText(&document, text.data(), text.size());
        const char* start = document.text.data();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % 64, 0u) << text.size();
        // A capacity of at least 64 even for "ab" means the text is held in an allocated block,
        // not inline in the record.
        EXPECT_GE(document.text.capacity(), 64u);
        // The end of the piece that holds the zero byte at index size: 64 for 2 bytes, 128 for 100
        // or 64 bytes.
        const std::size_t pieceEnd = (text.size() / 64 + 1) * 64;
        // The block: room for the capacity and its zero byte, rounded up to whole pieces.
        EXPECT_LE(pieceEnd, (document.text.capacity() + 1 + 63) / 64 * 64);
        // The zero byte and the allocator's fill must cover everything up to pieceEnd.
        for (std::size_t i = text.size(); i < pieceEnd; ++i) EXPECT_EQ(start[i], 0) << i;
    }
}

}  // namespace
