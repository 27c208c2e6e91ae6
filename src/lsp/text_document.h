// One open document: its text as the client has it, its lines, its version. Edits are applied
// in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lsp/line_index.h"
#include "lsp/positions.h"

// The largest text a document may grow to; an edit past it is refused.
constexpr std::size_t kMaxDocumentBytes = std::size_t{1} << 30;

struct TextDocument {
    std::string uri;
    std::string text;  // c_str() ends it with the zero byte the scan wants
    LineIndex lines;
    std::int64_t version;
    bool hasVersion;  // the client gave a version
    bool tclByName;   // its languageId or its name's extension asks for the Tcl rules
    bool changed;     // its problems have not been published since its last change
};

// A place as the protocol gives it: a line and a character in it, both from 0.
struct TextPosition {
    std::int64_t line, character;
};

// Replaces the whole text.
void SetText(TextDocument* document, const char* text, std::size_t length);

enum class EditResult {
    kApplied,
    kPastTheEnd,  // applied: a position on a line past the last one was taken as the text's end
    kNegative,    // refused: a negative line or character
    kReversed,    // refused: the range ends before it starts
    kTooLarge,    // refused: the text would grow past kMaxDocumentBytes
};

// Replaces the range [start, end) with length bytes of text. A character past its line's end
// stands for the line's end.
EditResult ApplyEdit(TextDocument* document, TextPosition start, TextPosition end, const char* text,
                     std::size_t length, PositionEncoding encoding);

// The byte offset of a position (clamped as ApplyEdit does); false for a negative one.
bool OffsetOfPosition(const TextDocument& document, TextPosition position,
                      PositionEncoding encoding, std::size_t* offset, bool* pastTheEnd);

// The position of the byte at offset (at most the text's size).
TextPosition PositionOfOffset(const TextDocument& document, std::size_t offset,
                              PositionEncoding encoding);

// How many characters the character at offset takes in the encoding: 0 at a line's end.
std::int64_t WidthAtOffset(const TextDocument& document, std::size_t offset,
                           PositionEncoding encoding);
