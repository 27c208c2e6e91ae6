// The language server's speed on large documents, in process (server time, no pipe): opening a
// 1 MiB and a 10 MiB Tcl document, and replaying into the middle of the 1 MiB one what Neovim
// sent while bench/typing.tcl was typed a character at a time and backspaced away
// (bench/typing_session.jsonl, recorded by bench/record-typing), each edit a didChange message
// handled and its diagnostics published. For each edit it also times the diagnosis of the same
// text alone (DiagnoseText), so that the server's own share shows apart from the scan's.
//   bracko_lsp_bench [RECORDING] [DIR]   (defaults: bench/typing_session.jsonl, /usr/share/tcltk)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "corpus.h"
#include "diagnosis/problems.h"
#include "lsp/json.h"
#include "lsp/server.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Handles one message body and publishes; returns the milliseconds taken, and in *handling
// those before the publication (reading the message, applying the edit).
double Handle(LanguageServer* server, std::string body, double* handling = nullptr) {
    const Clock::time_point start = Clock::now();
    HandleMessage(server, &body[0], body.size());
    const Clock::time_point handled = Clock::now();
    PublishChangedDocuments(server);
    const Clock::time_point end = Clock::now();
    server->output.clear();
    server->log.clear();
    if (handling) *handling = Milliseconds(start, handled);
    return Milliseconds(start, end);
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string OpenMessage(const std::string& uri, const std::string& text) {
    return R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" +
           uri + R"(","languageId":"tcl","version":1,"text":)" + JsonString(text) + "}}}";
}

// A recorded didChange moved to the document: its lines `lines` on, its URI and version ours.
std::string Rebased(const std::string& recorded, long lines, const char* uri, long version) {
    JsonDocument message;
    message.Parse(recorded.c_str());
    JsonValue& params = message["params"];
    params["textDocument"]["uri"].SetString(uri, message.GetAllocator());
    params["textDocument"]["version"].SetInt64(version);
    for (JsonValue& change : params["contentChanges"].GetArray()) {
        JsonValue& range = change["range"];
        for (const char* end : {"start", "end"})
            range[end]["line"].SetInt64(range[end]["line"].GetInt64() + lines);
    }
    rapidjson::StringBuffer body;
    JsonWriter writer(body);
    message.Accept(writer);
    return body.GetString();
}

struct Summary {
    double median, p99, max;
};

Summary Summarize(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return {0, 0, 0};
    return {values[values.size() / 2], values[values.size() * 99 / 100], values.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const char* recordingPath = argc > 1 ? argv[1] : "bench/typing_session.jsonl";
    const char* dir = argc > 2 ? argv[2] : "/usr/share/tcltk";
    std::vector<std::string> recorded;
    if (std::FILE* f = std::fopen(recordingPath, "rb")) {
        std::string line;
        for (int c; (c = std::fgetc(f)) != EOF;) {
            if (c != '\n') {
                line += static_cast<char>(c);
            } else if (!line.empty()) {
                recorded.push_back(line);
                line.clear();
            }
        }
        std::fclose(f);
    }
    const std::string small = BalancedCorpus(dir, ".tcl", 1 << 20);
    const std::string large = BalancedCorpus(dir, ".tcl", 10 << 20);
    if (recorded.empty() || small.empty()) {
        std::fprintf(stderr, "usage: %s [RECORDING] [DIR]: no recorded edits, or no Tcl files\n",
                     argv[0]);
        return 2;
    }
    ProblemList problems;
    DiagnoseText(small.c_str(), small.size(), true, &problems);
    std::printf("1 MiB document: %zu bytes, %d problems under Tcl's rules\n", small.size(),
                problems.count);

    LanguageServer server;
    server.version = "bench";
    Handle(&server,
           R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})");
    std::vector<double> opens;
    for (int i = 0; i < 5; ++i) {
        opens.push_back(Handle(&server, OpenMessage("file:///large.tcl", large)));
        Handle(
            &server,
            R"({"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///large.tcl"}}})");
    }
    std::printf("open %zu bytes (didOpen to published): median %.1f ms of 5\n", large.size(),
                Summarize(opens).median);
    std::vector<double> smallOpens;
    for (int i = 0; i < 5; ++i) {
        smallOpens.push_back(Handle(&server, OpenMessage("file:///small.tcl", small)));
        if (i < 4)
            Handle(
                &server,
                R"({"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///small.tcl"}}})");
    }
    std::printf("open %zu bytes: median %.1f ms of 5\n", small.size(),
                Summarize(smallOpens).median);

    // The cursor: the start of the line in the middle of the document.
    long line = 0;
    for (std::size_t at = 0, half = small.size() / 2; at < half; ++at) line += small[at] == '\n';
    const TextDocument& document = server.documents.at("file:///small.tcl");
    long version = 1;
    std::vector<double> edit, scan, brokenEdit, soundEdit, handle, publishRest;
    auto replay = [&](const std::string& body) {
        double handling;
        const double total = Handle(&server, body, &handling);
        const Clock::time_point start = Clock::now();
        DiagnoseText(document.text.c_str(), document.text.size(), true, &problems);
        const double diagnosis = Milliseconds(start, Clock::now());
        edit.push_back(total);
        scan.push_back(diagnosis);
        handle.push_back(handling);
        publishRest.push_back(total - handling - diagnosis);
        (problems.count > 0 ? brokenEdit : soundEdit).push_back(total);
    };
    // The recording starts in an empty buffer: an empty line here stands for it.
    Handle(&server,
           R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":)"
           R"({"uri":"file:///small.tcl","version":1},"contentChanges":[{"range":)"
           R"({"start":{"line":)" +
               std::to_string(line) + R"(,"character":0},"end":{"line":)" + std::to_string(line) +
               R"(,"character":0}},"text":"\n"}]}})");
    const std::string before(document.text.data(), document.text.size());
    std::vector<std::string> bodies;
    for (const std::string& change : recorded)
        bodies.push_back(Rebased(change, line, "file:///small.tcl", ++version));
    for (const std::string& body : bodies) replay(body);
    if (std::string(document.text.data(), document.text.size()) != before)
        std::printf("warning: the text did not come back whole\n");
    const Summary all = Summarize(edit), diag = Summarize(scan);
    const Summary broken = Summarize(brokenEdit), sound = Summarize(soundEdit);
    const Summary handling = Summarize(handle), rest = Summarize(publishRest);
    std::printf("%zu recorded one-character edits of the 1 MiB document, edit to published:\n",
                edit.size());
    std::printf("  all:    median %.2f ms, p99 %.2f ms, max %.2f ms\n", all.median, all.p99,
                all.max);
    std::printf("  sound:  median %.2f ms, p99 %.2f ms (%zu edits)\n", sound.median, sound.p99,
                soundEdit.size());
    std::printf("  broken: median %.2f ms, p99 %.2f ms (%zu edits)\n", broken.median, broken.p99,
                brokenEdit.size());
    std::printf(
        "  the diagnosis alone (DiagnoseText on the same text): median %.2f ms, p99 %.2f ms\n",
        diag.median, diag.p99);
    std::printf(
        "  the server's own share: reading the message and applying the edit median %.3f ms,"
        " p99 %.3f ms;\n    publishing, less the diagnosis timed alone, median %.3f ms\n",
        handling.median, handling.p99, rest.median);
    return 0;
}
