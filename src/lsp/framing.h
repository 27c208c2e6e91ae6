// The base protocol's framing: header lines ending in CR LF, a blank line, then a body of
// Content-Length bytes. Takes whole messages out of the bytes received, and finds its way back
// to the next header after bytes that are none.
#pragma once

#include <cstddef>
#include <memory>

// The largest body taken; a larger one is dropped as bytes that are no message.
constexpr std::size_t kMaxMessageBytes = std::size_t{512} << 20;
// The longest header block; bytes that run on longer without a blank line are no header.
constexpr std::size_t kMaxHeaderBytes = 8192;

struct FrameReader {
    std::unique_ptr<char[]> bytes;
    std::size_t room = 0;            // the size of bytes
    std::size_t start = 0, end = 0;  // [start, end): received, not yet taken
    bool headerRead = false;         // the message at start has a good header:
    std::size_t bodyStart = 0;       //   its body's offset
    std::size_t bodyLength = 0;      //   and length
    bool lost = false;               // looking for the next "Content-Length"
    std::size_t restoreAt = 0;       // the byte after the last body handed out, zeroed
    char restoreByte = 0;            //   while the body was used, and what it held
    bool mustRestore = false;
};

// Where to put the next bytes read, at least 1 and up to *room bytes, enough for the message
// whose header is read. Moves the bytes kept: bodies handed out before are no longer valid.
char* ReadRoom(FrameReader* reader, std::size_t* room);
// Takes count bytes read into the room.
void Received(FrameReader* reader, std::size_t count);

enum class FrameStatus {
    kMessage,   // *body holds a whole body, zero-ended, valid until the next call
    kProblem,   // bytes were dropped; call again
    kNeedMore,  // no whole message yet: read more
};

// The next message of the bytes received. note gets a line for the log when something was
// wrong (a header without CR, a bad or missing Content-Length, bytes that are no header), and
// is empty otherwise; a header whose lines end in LF alone is taken all the same.
FrameStatus NextFrame(FrameReader* reader, char** body, std::size_t* length, char* note,
                      std::size_t noteSize);

// Bytes received and not yet taken as a message or dropped.
std::size_t PendingBytes(const FrameReader& reader);
