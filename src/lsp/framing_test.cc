/*
 * Tests the framing reader by running byte streams through the loop a server would run. That loop
 * takes every frame NextFrame yields until it asks for more, then copies the next piece into the
 * room ReadRoom gives and reports it with Received. Each case runs whole, a byte at a time, and
 * seven bytes at a time, so the results must not depend on where reads split the stream. The cases
 * cover well-formed messages, the way back after bad headers and wrong lengths, restoring the byte
 * zeroed after each body, and the buffer growing for a large body and shrinking after it.
 */
#include "lsp/framing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Feeds the bytes in pieces of `piece` bytes (0: as much as there is room for) and takes every
// message: each body as "body:TEXT", each note as "note:TEXT", in order.
std::vector<std::string> Play(const std::string& input, std::size_t piece) {
    FrameReader reader;
    std::vector<std::string> seen;
    std::size_t fed = 0;
    for (;;) {
        // Drains every frame the bytes already hold; kProblem loops again, so dropped bytes are
        // followed by whatever comes after them.
        for (;;) {
            char* body;
            std::size_t length;
            char note[160];
            FrameStatus status = NextFrame(&reader, &body, &length, note, sizeof note);
            // A note can come with kMessage (a header with bare LFs) as well as kProblem, and it
            // is recorded before that message's body.
            if (note[0]) seen.push_back(std::string("note:") + note);
            if (status == FrameStatus::kNeedMore) break;
            if (status == FrameStatus::kMessage) {
                // Each body is zero-ended in place.
                EXPECT_EQ(body[length], 0);
                seen.push_back("body:" + std::string(body, length));
                // Later bodies in the same case must come out unchanged, which shows the reader
                // never reads a body again once it has handed it out.
                body[0] = '#';  // the body is the reader's to change in place
            }
        }
        // The stream ends once all input is fed and the frames it holds are taken.
        if (fed == input.size()) break;
        std::size_t room;
        char* into = ReadRoom(&reader, &room);
        std::size_t count = input.size() - fed;
        if (piece > 0 && count > piece) count = piece;
        // ReadRoom may give less room than the piece size, so a piece can take several reads.
        if (count > room) count = room;
        std::memcpy(into, input.data() + fed, count);
        Received(&reader, count);
        fed += count;
    }
    // Bytes left in an unfinished message are reported as their count.
    if (PendingBytes(reader) > 0) seen.push_back("pending:" + std::to_string(PendingBytes(reader)));
    return seen;
}

// Framed("[2]") gives "Content-Length: 3\r\n\r\n[2]".
std::string Framed(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string Repeated(const std::string& s, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += s;
    return all;
}

struct FrameCase {
    const char* what;
    std::string input;
    std::vector<std::string> seen;
};

TEST(NextFrameTest, WholeMessagesAndTheWayBackAfterBadHeaders) {
    const std::string good = Framed("{\"a\":1}");
    // 300 KiB is more than kKeptRoom's 256 KiB, so the reader must grow its block to hold the body
    // whole.
    const std::string big(300 * 1024, 'b');  // more than the reader's first room
    // Traces: a length of 12 on "[1]" takes "[1]" and the first 9 bytes of the next message,
    // "Content-L"; the rest, "ength: 7", is a field, but the blank line after it comes without a
    // Content-Length, so the search resumes and finds the last message. For the unfinished body,
    // the 22 header bytes plus "{}" leave 24 pending. The limit shown is 512 << 20, which is
    // 536870912.
    const std::vector<FrameCase> cases = {
        {"one message", good, {"body:{\"a\":1}"}},
        {"two in a row", good + Framed("[2]"), {"body:{\"a\":1}", "body:[2]"}},
        {"an empty body", Framed(""), {"body:"}},
        {"Content-Type and a name in other letter case",
         "content-LENGTH: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}",
         {"body:{}"}},
        {"blanks around the length", "Content-Length:   2 \t\r\n\r\n{}", {"body:{}"}},
        {"a body larger than the first room", Framed(big), {"body:" + big}},
        {"lines ending in LF alone are taken, and said",
         "Content-Length: 2\n\n{}" + good,
         {"note:a header whose lines end in LF without CR: taken", "body:{}", "body:{\"a\":1}"}},
        {"no Content-Length: skipped up to the next header",
         "Content-Type: x\r\n\r\n{\"lost\":1}\r\n" + good,
         {"note:a header without Content-Length: skipped", "body:{\"a\":1}"}},
        {"a length that is no number",
         "Content-Length: 12a\r\n\r\n{}\r\n" + good,
         {"note:a Content-Length that is no number: skipped", "body:{\"a\":1}"}},
        {"a negative length",
         "Content-Length: -2\r\n\r\n{}\r\n" + good,
         {"note:a Content-Length that is no number: skipped", "body:{\"a\":1}"}},
        {"a length past the limit",
         "Content-Length: 99999999999999999999999\r\n\r\n" + good,
         {"note:a Content-Length past the limit of 536870912 bytes: skipped", "body:{\"a\":1}"}},
        {"a line without a colon",
         "hello\r\n" + good,
         {"note:a header line that is no field: no header", "body:{\"a\":1}"}},
        {"bytes without a line end run past the header's limit",
         std::string(9000, 'z') + "\n" + good,
         {"note:a header longer than 8192 bytes: no header", "body:{\"a\":1}"}},
        {"header lines that run past the header's limit",
         "Content-Length: 2\r\n" + Repeated("X-Pad: " + std::string(90, 'p') + "\r\n", 100) +
             "\r\n{}\r\n" + good,
         {"note:a header longer than 8192 bytes: no header", "body:{\"a\":1}"}},
        {"a length too short leaves bytes that are no header",
         "Content-Length: 3\r\n\r\n{\"a\":1}\r\n" + good,
         {"body:{\"a", "note:a header line that is no field: no header", "body:{\"a\":1}"}},
        {"a body cut short runs into the next header on its line",
         "Content-Length: 5\r\n\r\n[1,2,3]" + good,
         {"body:[1,2,", "note:a header line that is no field: no header", "body:{\"a\":1}"}},
        {"a length too long swallows the next message's start",
         "Content-Length: 12\r\n\r\n[1]" + good + good,
         {"body:[1]Content-L", "note:a header without Content-Length: skipped", "body:{\"a\":1}"}},
        {"the input ends inside a body", "Content-Length: 10\r\n\r\n{}", {"pending:24"}},
    };
    // Three splits of the same input must give the same sequence.
    for (const FrameCase& c : cases) {
        EXPECT_EQ(Play(c.input, 0), c.seen) << c.what;
        EXPECT_EQ(Play(c.input, 1), c.seen) << c.what << ", a byte at a time";
        EXPECT_EQ(Play(c.input, 7), c.seen) << c.what << ", 7 bytes at a time";
    }
}

// Zeroing the byte after body "1" hits the 'C' of the next header; left unrestored, that line
// would fail as no field and "2" would be lost.
TEST(NextFrameTest, TheByteAfterABodyComesBackForTheNextMessage) {
    // Each body is zero-ended in place over the next message's first byte, which must return.
    const std::string input = Framed("1") + Framed("2") + Framed("3");
    EXPECT_EQ(Play(input, 0), (std::vector<std::string>{"body:1", "body:2", "body:3"}));
}

TEST(ReadRoomTest, RoomFollowsTheMessageAndShrinksAfterIt) {
    FrameReader reader;
    std::size_t room;
    // The first call finds no room and allocates kKeptRoom bytes, which the end of the test
    // compares against.
    ReadRoom(&reader, &room);
    const std::size_t small = reader.room;
    // 28 header bytes: 16 for "Content-Length: ", 8 digits and 4 for the two CR LFs.
    const std::string header = "Content-Length: 10000000\r\n\r\n";
    std::memcpy(ReadRoom(&reader, &room), header.data(), header.size());
    Received(&reader, header.size());
    char* body;
    std::size_t length;
    char note[160];
    ASSERT_EQ(NextFrame(&reader, &body, &length, note, sizeof note), FrameStatus::kNeedMore);
    char* into = ReadRoom(&reader, &room);
    // Header 28 plus body 10000000 plus a zero byte gives a block of 10000029 bytes; minus the 28
    // bytes held and the byte kept free, that leaves exactly 10000000.
    EXPECT_EQ(room, 10000000u);  // the whole body in one read, and no more
    std::memset(into, ' ', room);
    Received(&reader, room);
    ASSERT_EQ(NextFrame(&reader, &body, &length, note, sizeof note), FrameStatus::kMessage);
    ASSERT_EQ(NextFrame(&reader, &body, &length, note, sizeof note), FrameStatus::kNeedMore);
    // Nothing is pending and 64 KiB fits in kKeptRoom, so the oversized block is swapped for a
    // small one.
    ReadRoom(&reader, &room);
    EXPECT_EQ(reader.room, small);
}

}  // namespace
