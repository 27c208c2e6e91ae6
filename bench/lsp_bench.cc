// The language server's speed on large documents, in process (server time, no pipe): opening a
// 1 MiB and a 10 MiB Tcl document, and replaying an editor's typing into the 1 MiB one, a
// character at a time, then backspacing it away (bench/typing.tcl), each edit a didChange
// message handled and its diagnostics published. For each edit it also times the diagnosis of
// the same text alone (DiagnoseText), so that the server's own share shows apart from the scan's.
//   bracko_lsp_bench [TYPED_TEXT] [DIR]   (defaults: bench/typing.tcl, /usr/share/tcltk)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "corpus.h"
#include "diagnosis/problems.h"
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

std::string ChangeMessage(const std::string& uri, long version, long line, long from, long to,
                          const std::string& text) {
    return R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":")" +
           uri + R"(","version":)" + std::to_string(version) +
           R"(},"contentChanges":[{"range":{"start":{"line":)" + std::to_string(line) +
           R"(,"character":)" + std::to_string(from) + R"(},"end":{"line":)" +
           std::to_string(line) + R"(,"character":)" + std::to_string(to) + R"(}},"text":)" +
           JsonString(text) + "}]}}";
}

struct Summary {
    double median, p99, max;
};

Summary Summarize(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return {0, 0, 0};
    return {values[values.size() / 2], values[values.size() * 99 / 100], values.back()};
}

// UTF-16 units of a UTF-8 character that starts with byte c.
int Units(const std::string& s, std::size_t at, std::size_t* bytes) {
    const unsigned char c = static_cast<unsigned char>(s[at]);
    *bytes = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return *bytes == 4 ? 2 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* typedPath = argc > 1 ? argv[1] : "bench/typing.tcl";
    const char* dir = argc > 2 ? argv[2] : "/usr/share/tcltk";
    std::string typed;
    if (std::FILE* f = std::fopen(typedPath, "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            typed.append(buffer, n);
        std::fclose(f);
    }
    const std::string small = BalancedCorpus(dir, ".tcl", 1 << 20);
    const std::string large = BalancedCorpus(dir, ".tcl", 10 << 20);
    if (typed.empty() || small.empty()) {
        std::fprintf(stderr, "usage: %s [TYPED_TEXT] [DIR]: no text to type, or no Tcl files\n",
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
    long row = line, column = 0;
    std::vector<std::pair<long, long>> typedAt;  // where each character went
    for (std::size_t at = 0; at < typed.size();) {
        std::size_t bytes;
        const int units = Units(typed, at, &bytes);
        const std::string character = typed.substr(at, bytes);
        replay(ChangeMessage("file:///small.tcl", ++version, row, column, column, character));
        typedAt.push_back({row, column});
        if (character == "\n") {
            ++row;
            column = 0;
        } else {
            column += units;
        }
        at += bytes;
    }
    for (std::size_t i = typedAt.size(); i-- > 0;) {  // backspace it all away
        const auto place = typedAt[i];
        const long endRow = i + 1 < typedAt.size() ? typedAt[i + 1].first : row;
        const long endColumn = i + 1 < typedAt.size() ? typedAt[i + 1].second : column;
        std::string body = ChangeMessage("file:///small.tcl", ++version, place.first, place.second,
                                         place.second, "");
        // The range runs to where the next character went (across a line end for a newline).
        const std::string from = R"("end":{"line":)" + std::to_string(place.first) +
                                 R"(,"character":)" + std::to_string(place.second) + "}";
        body.replace(body.find(from), from.size(),
                     R"("end":{"line":)" + std::to_string(endRow) + R"(,"character":)" +
                         std::to_string(endColumn) + "}");
        replay(body);
    }
    if (document.text != small) std::printf("warning: the text did not come back whole\n");
    const Summary all = Summarize(edit), diag = Summarize(scan);
    const Summary broken = Summarize(brokenEdit), sound = Summarize(soundEdit);
    const Summary handling = Summarize(handle), rest = Summarize(publishRest);
    std::printf("%zu one-character edits of the 1 MiB document, edit to published:\n", edit.size());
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
