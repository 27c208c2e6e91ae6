// Random input for the language server: bytes through the message reader, in pieces of random
// sizes, to the dispatcher. Nothing may crash, leak or hang; every message written is framed
// and is JSON; every document's line index is what indexing its text anew gives.
//
// The first byte chooses: bit 0, the bytes go in as they are (framing and all); else the rest
// is split at 0x01 bytes and each part framed with its own Content-Length. Bit 1: no initialize
// goes first. Bits 2-4: the size of the pieces read. Bit 5: UTF-8 positions.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lsp/framing.h"
#include "lsp/json.h"
#include "lsp/line_index.h"
#include "lsp/server.h"

namespace {

std::string Framed(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Every message written: a header of its exact length, then a body that is JSON.
void CheckOutput(const std::string& out) {
    std::size_t at = 0;
    while (at < out.size()) {
        static const char kHeader[] = "Content-Length: ";
        if (out.compare(at, sizeof kHeader - 1, kHeader) != 0) std::abort();
        char* end = nullptr;
        const unsigned long length = std::strtoul(out.c_str() + at + sizeof kHeader - 1, &end, 10);
        if (std::strncmp(end, "\r\n\r\n", 4) != 0) std::abort();
        const std::size_t body = static_cast<std::size_t>(end - out.c_str()) + 4;
        if (body + length > out.size()) std::abort();
        JsonDocument document;
        document.Parse(out.c_str() + body, length);
        if (document.HasParseError() || !document.IsObject()) std::abort();
        at = body + length;
    }
}

void CheckDocuments(const LanguageServer& server) {
    for (const auto& entry : server.documents) {
        const TextDocument& d = entry.second;
        LineIndex fresh;
        IndexLines(d.text.data(), d.text.size(), &fresh);
        if (fresh.starts != d.lines.starts) std::abort();
        if (fresh.loneCarriageReturns != d.lines.loneCarriageReturns) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned flags = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string input;
    if (!(flags & 2)) {
        input = Framed(std::string(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":)") +
                       R"({"capabilities":{"general":{"positionEncodings":[)" +
                       ((flags & 32) ? R"("utf-8")" : R"("utf-16")") + "]}}}}");
    }
    if (flags & 1) {
        input += rest;
    } else {
        std::size_t start = 0;
        for (;;) {
            const std::size_t cut = rest.find('\x01', start);
            input += Framed(rest.substr(start, cut == std::string::npos ? cut : cut - start));
            if (cut == std::string::npos) break;
            start = cut + 1;
        }
    }
    const std::size_t piece = std::size_t{1} << ((flags >> 2) & 7);  // 1 to 128 bytes

    LanguageServer server;
    server.version = "fuzz";
    FrameReader reader;
    std::size_t fed = 0;
    for (;;) {
        for (;;) {
            char* body;
            std::size_t length;
            char note[160];
            const FrameStatus status = NextFrame(&reader, &body, &length, note, sizeof note);
            if (status == FrameStatus::kNeedMore) break;
            if (status != FrameStatus::kMessage) continue;
            HandleMessage(&server, body, length);
            PublishChangedDocuments(&server);
            CheckOutput(server.output);
            CheckDocuments(server);
            server.output.clear();
            server.log.clear();
            if (server.exitAsked) return 0;
        }
        if (fed == input.size()) break;
        std::size_t room;
        char* into = ReadRoom(&reader, &room);
        std::size_t count = input.size() - fed;
        if (count > piece) count = piece;
        if (count > room) count = room;
        std::memcpy(into, input.data() + fed, count);
        Received(&reader, count);
        fed += count;
    }
    return 0;
}
