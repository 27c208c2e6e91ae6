#include "lsp/framing.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kLengthName[] = "content-length";
constexpr std::size_t kLengthNameSize = sizeof kLengthName - 1;
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kKeptRoom = 256 * 1024;  // the room kept between large messages

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// How many of the first n bytes of text match the start of the lower-case name, ignoring case.
std::size_t MatchName(const char* text, std::size_t n, const char* name, std::size_t nameSize) {
    std::size_t i = 0;
    while (i < n && i < nameSize && Lower(text[i]) == name[i]) ++i;
    return i;
}

// A field name is a token; header lines in this protocol hold letters, digits and '-'.
bool IsFieldName(const char* name, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-'))
            return false;
    }
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The value of a Content-Length line after its colon: digits between blanks. False for
// anything else and for a value past kMaxMessageBytes (*tooLarge is then set).
bool ReadLength(const char* p, const char* end, std::size_t* length, bool* tooLarge) {
    while (p < end && IsBlank(*p)) ++p;
    if (p == end || *p < '0' || *p > '9') return false;
    std::uint64_t value = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        if (value > kMaxMessageBytes) *tooLarge = true;  // stays large: no overflow to wrap
        if (!*tooLarge) value = value * 10 + static_cast<std::uint64_t>(*p - '0');
        ++p;
    }
    while (p < end && IsBlank(*p)) ++p;
    if (p != end) return false;
    if (value > kMaxMessageBytes) *tooLarge = true;
    if (*tooLarge) return false;
    *length = static_cast<std::size_t>(value);
    return true;
}

enum class Header { kRead, kIncomplete, kBad };

// Reads the header at reader->start. kBad: note says why.
Header ReadHeader(FrameReader* r, char* note, std::size_t noteSize) {
    const char* b = r->bytes.get();
    std::size_t at = r->start;
    bool haveLength = false, bareLf = false;
    std::size_t length = 0;
    for (;;) {
        const char* nl = static_cast<const char*>(std::memchr(b + at, '\n', r->end - at));
        if (!nl) {
            if (r->end - r->start <= kMaxHeaderBytes) return Header::kIncomplete;
            std::snprintf(note, noteSize, "a header longer than %lu bytes: no header",
                          static_cast<unsigned long>(kMaxHeaderBytes));
            return Header::kBad;
        }
        const std::size_t lineEnd = static_cast<std::size_t>(nl - b);
        std::size_t contentEnd = lineEnd;
        if (contentEnd > at && b[contentEnd - 1] == '\r')
            --contentEnd;
        else
            bareLf = true;
        const std::size_t next = lineEnd + 1;
        if (next - r->start > kMaxHeaderBytes) {
            std::snprintf(note, noteSize, "a header longer than %lu bytes: no header",
                          static_cast<unsigned long>(kMaxHeaderBytes));
            return Header::kBad;
        }
        if (contentEnd == at) {  // the blank line: the body follows
            if (!haveLength) {
                std::snprintf(note, noteSize, "a header without Content-Length: skipped");
                return Header::kBad;
            }
            if (bareLf)
                std::snprintf(note, noteSize, "a header whose lines end in LF without CR: taken");
            r->bodyStart = next;
            r->bodyLength = length;
            return Header::kRead;
        }
        const char* colon = static_cast<const char*>(std::memchr(b + at, ':', contentEnd - at));
        const std::size_t nameSize = colon ? static_cast<std::size_t>(colon - (b + at)) : 0;
        if (nameSize == 0 || !IsFieldName(b + at, nameSize)) {
            std::snprintf(note, noteSize, "a header line that is no field: no header");
            return Header::kBad;
        }
        if (nameSize == kLengthNameSize &&
            MatchName(b + at, nameSize, kLengthName, kLengthNameSize) == kLengthNameSize) {
            bool tooLarge = false;
            if (!ReadLength(colon + 1, b + contentEnd, &length, &tooLarge)) {
                if (tooLarge)
                    std::snprintf(note, noteSize,
                                  "a Content-Length past the limit of %lu bytes: skipped",
                                  static_cast<unsigned long>(kMaxMessageBytes));
                else
                    std::snprintf(note, noteSize, "a Content-Length that is no number: skipped");
                return Header::kBad;
            }
            haveLength = true;
        }
        at = next;  // other fields (Content-Type) change nothing
    }
}

// Drops bytes up to the next "Content-Length", wherever it stands (a body cut short by a wrong
// length runs on into the next header); true when one is at start.
bool FindHeader(FrameReader* r) {
    const char* b = r->bytes.get();
    for (std::size_t at = r->start; at + kLengthNameSize <= r->end; ++at) {
        if (Lower(b[at]) == 'c' &&
            MatchName(b + at, kLengthNameSize, kLengthName, kLengthNameSize) == kLengthNameSize) {
            r->start = at;
            r->lost = false;
            return true;
        }
    }
    // The last bytes may be the name's start: they are looked at again with what follows.
    const std::size_t pending = r->end - r->start;
    r->start = r->end - (pending < kLengthNameSize - 1 ? pending : kLengthNameSize - 1);
    return false;
}

}  // namespace

char* ReadRoom(FrameReader* r, std::size_t* room) {
    if (r->mustRestore) {
        r->bytes[r->restoreAt] = r->restoreByte;
        r->mustRestore = false;
    }
    const std::size_t pending = r->end - r->start;
    // The room the message being read needs whole, its header and body and a zero after it.
    std::size_t need = pending + kReadChunk;
    if (r->headerRead) {
        const std::size_t whole = r->bodyStart - r->start + r->bodyLength + 1;
        if (whole > need) need = whole;
    }
    if (need > r->room || (r->room > kKeptRoom && need <= kKeptRoom)) {
        // A new block: grown to what the message needs, or back to a small one after a large
        // message, so that memory follows what is pending.
        std::size_t size = need <= kKeptRoom ? kKeptRoom : need;
        std::unique_ptr<char[]> grown(new char[size]);
        if (pending > 0) std::memcpy(grown.get(), r->bytes.get() + r->start, pending);
        r->bytes = std::move(grown);
        r->room = size;
    } else if (r->start > 0 && r->room - r->end < need - pending) {
        std::memmove(r->bytes.get(), r->bytes.get() + r->start, pending);
    } else {
        *room = r->room - r->end - 1;  // one byte stays free to zero-end a body
        return r->bytes.get() + r->end;
    }
    if (r->headerRead) r->bodyStart -= r->start;
    r->end = pending;
    r->start = 0;
    *room = r->room - r->end - 1;
    return r->bytes.get() + r->end;
}

void Received(FrameReader* reader, std::size_t count) {
    reader->end += count;
}

FrameStatus NextFrame(FrameReader* r, char** body, std::size_t* length, char* note,
                      std::size_t noteSize) {
    note[0] = 0;
    if (r->mustRestore) {
        r->bytes[r->restoreAt] = r->restoreByte;
        r->mustRestore = false;
    }
    if (r->lost && !FindHeader(r)) return FrameStatus::kNeedMore;
    if (r->start == r->end) return FrameStatus::kNeedMore;
    if (!r->headerRead) {
        switch (ReadHeader(r, note, noteSize)) {
            case Header::kIncomplete:
                return FrameStatus::kNeedMore;
            case Header::kBad:
                // The next header may stand anywhere after this one's start.
                r->start += 1;
                r->lost = true;
                return FrameStatus::kProblem;
            case Header::kRead:
                r->headerRead = true;
                break;
        }
    }
    if (r->end - r->bodyStart < r->bodyLength) return FrameStatus::kNeedMore;
    const std::size_t after = r->bodyStart + r->bodyLength;
    if (after < r->end) {
        r->restoreAt = after;
        r->restoreByte = r->bytes[after];
        r->mustRestore = true;
    }
    r->bytes[after] = 0;  // ReadRoom keeps a byte free past the end
    *body = r->bytes.get() + r->bodyStart;
    *length = r->bodyLength;
    r->start = after;
    r->headerRead = false;
    return FrameStatus::kMessage;
}

std::size_t PendingBytes(const FrameReader& reader) {
    return reader.end - reader.start;
}
