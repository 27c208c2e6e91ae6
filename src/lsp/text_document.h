// One open document: its text as the client has it, its lines, its version. Edits are applied
// in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "lsp/line_index.h"
#include "lsp/positions.h"

// Blocks for a document's bytes that the scan may read in whole aligned 64-byte pieces, as it
// does: each starts on a 64-byte boundary and is zeroed up to the end of its last piece, so that
// the reads before the text and past its zero byte stay inside the block and meet set bytes.
template <class T>
struct ScanBlockAllocator {
    using value_type = T;
    ScanBlockAllocator() = default;
    template <class U>
    ScanBlockAllocator(const ScanBlockAllocator<U>&) {}
    T* allocate(std::size_t count) {
        const std::size_t bytes = (count * sizeof(T) + 63) / 64 * 64;
        void* block = ::operator new (bytes, std::align_val_t{64});
        std::memset(block, 0, bytes);
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) { ::operator delete (block, std::align_val_t{64}); }
};
template <class T, class U>
bool operator==(const ScanBlockAllocator<T>&, const ScanBlockAllocator<U>&) {
    return true;
}
template <class T, class U>
bool operator!=(const ScanBlockAllocator<T>&, const ScanBlockAllocator<U>&) {
    return false;
}

// A document's text: c_str() ends it with the zero byte the scan wants.
using DocumentText = std::basic_string<char, std::char_traits<char>, ScanBlockAllocator<char>>;

// The largest text a document may grow to; an edit past it is refused.
constexpr std::size_t kMaxDocumentBytes = std::size_t{1} << 30;

struct TextDocument {
    std::string uri;
    DocumentText text;  // always in a block of its own, never inside the record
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
