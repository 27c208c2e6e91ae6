// The server's loop: bytes from standard input through the framing to the handlers, and what
// they send to standard output. Problems are published when no more input waits, so that a
// burst of edits is checked once, at its end.
#include "lsp/language_server.h"

#include <cstdio>

#include "lsp/framing.h"
#include "lsp/server.h"
#include "platform/platform.h"

namespace {

// Messages handled while problems wait to be published, past which they are published even
// though more input waits: a client that never pauses still sees them.
constexpr int kMostDeferred = 64;
constexpr std::size_t kKeptOutput = 1 << 20;

// Writes what the server sent and logged; false when standard output no longer takes it.
bool Flush(LanguageServer* server) {
    if (!server->log.empty()) {
        std::fputs(server->log.c_str(), stderr);
        std::fflush(stderr);
        server->log.clear();
    }
    bool written = true;
    const std::string& out = server->output;
    for (std::size_t at = 0; at < out.size() && written;) {
        std::size_t count = out.size() - at;
        if (count > (1u << 30)) count = 1u << 30;
        written = platform::WriteBytes(platform::StandardOutput(), out.data() + at,
                                       static_cast<std::uint32_t>(count));
        at += count;
    }
    server->output.clear();
    if (server->output.capacity() > kKeptOutput) server->output.shrink_to_fit();
    if (server->log.capacity() > kKeptOutput) server->log.shrink_to_fit();
    if (!written) std::fputs("bracko --lsp: standard output is closed: ending\n", stderr);
    return written;
}

}  // namespace

int RunLanguageServer(const char* version, bool tclRules) {
    LanguageServer server;
    server.version = version;
    if (tclRules) server.rules = RulesChoice::kTcl;
    FrameReader reader;
    int deferred = 0;
    for (;;) {
        for (;;) {
            char* body;
            std::size_t length;
            char note[160];
            const FrameStatus status = NextFrame(&reader, &body, &length, note, sizeof note);
            if (note[0]) Log(&server, "%s", note);
            if (status == FrameStatus::kNeedMore) break;
            if (status == FrameStatus::kMessage) {
                HandleMessage(&server, body, length);
                if (server.changedDocuments > 0 && ++deferred >= kMostDeferred) {
                    PublishChangedDocuments(&server);
                    deferred = 0;
                }
            }
            if (!Flush(&server)) return 1;
            if (server.exitAsked) return ServerExitCode(server);
        }
        if (server.changedDocuments > 0 && !platform::StandardInputWaiting()) {
            PublishChangedDocuments(&server);
            deferred = 0;
            if (!Flush(&server)) return 1;
        }
        std::size_t room;
        char* into = ReadRoom(&reader, &room);
        if (room > 0x7fffffffu) room = 0x7fffffffu;
        const std::int32_t got =
            platform::ReadStandardInput(into, static_cast<std::uint32_t>(room));
        if (got <= 0) {
            if (got < 0) Log(&server, "standard input cannot be read: ending");
            if (PendingBytes(reader) > 0)
                Log(&server, "the input ends inside a message of which %lu bytes came",
                    static_cast<unsigned long>(PendingBytes(reader)));
            // Input from a file always "waits": its last edits are published here.
            PublishChangedDocuments(&server);
            Flush(&server);
            return ServerExitCode(server);
        }
        Received(&reader, static_cast<std::size_t>(got));
    }
}
