/*
 * Turns the problems DiagnoseText finds in an open document into one
 * textDocument/publishDiagnostics notification and sends it. PublishProblems diagnoses the text
 * under the document's rules and maps each problem's line and byte column to a byte offset through
 * OffsetOfPlace. WriteDiagnostic then writes that offset as a range in the client's position
 * encoding, with the problem's notes as related information in the same document. A text not read
 * whole yields only its one unread diagnostic. BeginPublish leaves the message and its params
 * object open, so each caller adds its fields and then closes both.
 */
#include "lsp/diagnostics.h"

#include <cstring>

#include "diagnosis/problems.h"
#include "lsp/replies.h"

namespace {

// The code of the one diagnostic of a text not read whole.
constexpr const char* kUnreadCode = "text-not-read";

// Leaves two objects open; every caller ends with two EndObject calls after its diagnostics array.
void BeginPublish(JsonWriter* w, const std::string& uri) {
    w->StartObject();
    w->Key("jsonrpc");
    w->String("2.0");
    w->Key("method");
    w->String("textDocument/publishDiagnostics");
    w->Key("params");
    w->StartObject();
    w->Key("uri");
    WriteString(w, uri.data(), uri.size());
}

void WritePosition(JsonWriter* w, TextPosition position) {
    w->StartObject();
    w->Key("line");
    w->Int64(position.line);
    w->Key("character");
    w->Int64(position.character);
    w->EndObject();
}

// The range of the character at offset: one character wide, empty at a line's end.
void WriteRange(JsonWriter* w, const TextDocument& document, std::size_t offset,
                PositionEncoding encoding) {
    TextPosition start = PositionOfOffset(document, offset, encoding);
    TextPosition end = start;
    end.character += WidthAtOffset(document, offset, encoding);
    w->StartObject();
    w->Key("start");
    WritePosition(w, start);
    w->Key("end");
    WritePosition(w, end);
    w->EndObject();
}

void WriteDiagnostic(JsonWriter* w, const TextDocument& document, PositionEncoding encoding,
                     bool tclRules, std::size_t offset, const char* code, const char* message,
                     const Problem* problem) {
    w->StartObject();
    w->Key("range");
    WriteRange(w, document, offset, encoding);
    w->Key("severity");
    w->Int(1);  // Error
    w->Key("code");
    w->String(code);
    w->Key("source");
    w->String("bracko");
    w->Key("message");
    WriteString(w, message);
    // Each note is placed by the same line rules as its problem, so the note's place and the
    // problem's place count lines the same way.
    if (problem && problem->noteCount > 0) {
        w->Key("relatedInformation");
        w->StartArray();
        for (int n = 0; n < problem->noteCount; ++n) {
            const ProblemNote& note = problem->notes[n];
            w->StartObject();
            w->Key("location");
            w->StartObject();
            w->Key("uri");
            WriteString(w, document.uri.data(), document.uri.size());
            w->Key("range");
            WriteRange(w, document, OffsetOfPlace(document, note.line, note.column, tclRules),
                       encoding);
            w->EndObject();
            w->Key("message");
            WriteString(w, note.message);
            w->EndObject();
        }
        w->EndArray();
    }
    w->EndObject();
}

}  // namespace

std::size_t OffsetOfPlace(const TextDocument& document, std::int32_t line, std::int32_t column,
                          bool loneCrEndsLines) {
    const char* text = document.text.data();
    const std::size_t size = document.text.size();
    // Lines and columns below 1 are taken as 1, so a place of 0:0 lands on the text's first byte.
    if (line < 1) line = 1;
    if (column < 1) column = 1;
    std::size_t start, end;
    // When no lone CR exists, LF-only lines and the client's lines agree, so the client's line
    // table serves both rules.
    if (loneCrEndsLines || document.lines.loneCarriageReturns == 0) {
        // The problems' lines are the client's.
        if (static_cast<std::size_t>(line - 1) >= document.lines.starts.size()) return size;
        LineBounds(document.lines, text, size, static_cast<std::size_t>(line - 1), &start, &end);
    } else {
        start = 0;
        for (std::int32_t l = 1; l < line; ++l) {
            const void* lf = std::memchr(text + start, '\n', size - start);
            if (!lf) return size;
            start = static_cast<std::size_t>(static_cast<const char*>(lf) - text) + 1;
        }
        const void* lf = std::memchr(text + start, '\n', size - start);
        // The line's end excludes its LF; the last line ends at the text's end.
        end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text) : size;
    }
    const std::size_t offset = start + static_cast<std::size_t>(column - 1);
    // A column past the line's end is held at that end: for "abc" with column 10, offset 9 becomes
    // 3.
    return offset < end ? offset : end;
}

void PublishProblems(LanguageServer* server, const TextDocument& document) {
    ProblemList list;
    const bool tclRules = UsesTclRules(server->rules, document.tclByName);
    DiagnoseText(document.text.c_str(), document.text.size(), tclRules, &list);
    rapidjson::StringBuffer body;
    JsonWriter w(body);
    BeginPublish(&w, document.uri);
    if (document.hasVersion) {
        w.Key("version");
        w.Int64(document.version);
    }
    w.Key("diagnostics");
    w.StartArray();
    if (list.unread[0]) {
        // As /E: the text was not checked whole, and that is the one problem told. It stops
        // at its first zero byte.
        const void* zero = std::memchr(document.text.data(), 0, document.text.size());
        // The unread diagnostic sits on the first zero byte, or at offset 0 when the text holds
        // none.
        const std::size_t at =
            zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - document.text.data())
                 : 0;
        // No problem is passed, so this diagnostic carries no related information.
        WriteDiagnostic(&w, document, server->encoding, tclRules, at, kUnreadCode, list.unread,
                        nullptr);
    } else {
        for (int i = 0; i < list.count; ++i) {
            const Problem& p = list.problems[i];
            WriteDiagnostic(&w, document, server->encoding, tclRules,
                            OffsetOfPlace(document, p.line, p.column, tclRules),
                            ProblemCodeName(p.code), p.message, &p);
        }
    }
    w.EndArray();
    w.EndObject();
    w.EndObject();
    Send(server, body);
}

// Carries no version, since the document is already gone from the open set.
void PublishNoProblems(LanguageServer* server, const std::string& uri) {
    rapidjson::StringBuffer body;
    JsonWriter w(body);
    BeginPublish(&w, uri);
    w.Key("diagnostics");
    w.StartArray();
    w.EndArray();
    w.EndObject();
    w.EndObject();
    Send(server, body);
}
