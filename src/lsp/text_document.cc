/*
 * Keeps a document's text and its line index together and converts between client positions (a
 * line and a character in the encoding) and byte offsets. SetText indexes a whole new text.
 * ApplyEdit turns an edit's two positions into a byte range against the text before the edit, then
 * updates the index around the replace: PrepareLineEdit on the old text, FinishLineEdit on the
 * new. PositionOfOffset and WidthAtOffset go the other way, finding the line that holds an offset
 * and counting within that line.
 */
#include "lsp/text_document.h"

void SetText(TextDocument* document, const char* text, std::size_t length) {
    // A short text would stay inside the record, where the scan's aligned reads go past it.
    if (document->text.capacity() < 64) document->text.reserve(64);
    document->text.assign(text, length);
    IndexLines(document->text.data(), document->text.size(), &document->lines);
}

bool OffsetOfPosition(const TextDocument& document, TextPosition position,
                      PositionEncoding encoding, std::size_t* offset, bool* pastTheEnd) {
    *pastTheEnd = false;
    if (position.line < 0 || position.character < 0) return false;
    const DocumentText& text = document.text;
    // A line past the last maps to the text's end and sets pastTheEnd, so an edit that reaches
    // beyond the text still applies there.
    if (static_cast<std::uint64_t>(position.line) >= document.lines.starts.size()) {
        *pastTheEnd = true;
        *offset = text.size();
        return true;
    }
    std::size_t start, end;
    LineBounds(document.lines, text.data(), text.size(), static_cast<std::size_t>(position.line),
               &start, &end);
    *offset =
        start + ByteOfCharacter(text.data() + start, end - start, position.character, encoding);
    return true;
}

EditResult ApplyEdit(TextDocument* document, TextPosition start, TextPosition end, const char* text,
                     std::size_t length, PositionEncoding encoding) {
    std::size_t from, to;
    bool startPast, endPast;
    if (!OffsetOfPosition(*document, start, encoding, &from, &startPast) ||
        !OffsetOfPosition(*document, end, encoding, &to, &endPast))
        return EditResult::kNegative;
    if (to < from) return EditResult::kReversed;
    const std::size_t removed = to - from;
    // to is at most the text's size, so removed never exceeds it and the sum cannot wrap below
    // zero.
    if (document->text.size() - removed + length > kMaxDocumentBytes) return EditResult::kTooLarge;
    // Prepare has to run before the replace, while the old bytes around the edit are still in
    // place.
    const LineEdit edit = PrepareLineEdit(document->lines, document->text.data(), from, removed);
    document->text.replace(from, removed, text, length);
    FinishLineEdit(&document->lines, edit, document->text.data(), document->text.size(), length);
    // The edit is applied even when a position lay past the end; the result only tells the caller
    // so.
    return startPast || endPast ? EditResult::kPastTheEnd : EditResult::kApplied;
}

TextPosition PositionOfOffset(const TextDocument& document, std::size_t offset,
                              PositionEncoding encoding) {
    const DocumentText& text = document.text;
    if (offset > text.size()) offset = text.size();
    const std::size_t line = LineOfOffset(document.lines, offset);
    std::size_t start, end;
    LineBounds(document.lines, text.data(), text.size(), line, &start, &end);
    // An offset on the line end itself (the LF of a CR LF) counts as the line's end.
    if (offset > end) offset = end;
    return {static_cast<std::int64_t>(line),
            CharacterOfByte(text.data() + start, end - start, offset - start, encoding)};
}

std::int64_t WidthAtOffset(const TextDocument& document, std::size_t offset,
                           PositionEncoding encoding) {
    const DocumentText& text = document.text;
    // Offsets past the text have no width; the text's end itself finds its line and returns 0
    // below.
    if (offset > text.size()) return 0;
    const std::size_t line = LineOfOffset(document.lines, offset);
    std::size_t start, end;
    LineBounds(document.lines, text.data(), text.size(), line, &start, &end);
    // A line's end, or a byte of its line end, has no width.
    if (offset >= end) return 0;
    return WidthAt(text.data() + start, end - start, offset - start, encoding);
}
