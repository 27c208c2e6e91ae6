// The open documents: didOpen, didChange, didSave, didClose.
#include <string>

#include "lsp/diagnostics.h"
#include "lsp/handlers.h"
#include "lsp/replies.h"

namespace {

// The document a notification names in params.textDocument.uri; null (logged) when it names
// none that is open.
TextDocument* NamedDocument(LanguageServer* server, const JsonValue* params, const char* method) {
    const char* uri;
    std::size_t length;
    if (!ReadString(Member(Member(params, "textDocument"), "uri"), &uri, &length)) {
        Log(server, "%s without textDocument.uri: ignored", method);
        return nullptr;
    }
    // The lookup uses the uri's exact bytes, so a uri spelled differently from didOpen's is not
    // found.
    auto found = server->documents.find(std::string(uri, length));
    if (found == server->documents.end()) {
        Log(server, "%s of %s, which is not open: ignored", method, Quoted(uri, length).c_str());
        return nullptr;
    }
    return &found->second;
}

bool ReadPosition(const JsonValue* value, TextPosition* position) {
    return ReadInteger(Member(value, "line"), &position->line) &&
           ReadInteger(Member(value, "character"), &position->character);
}

// Names only refusals; ApplyChange returns before calling it for kApplied and kPastTheEnd.
const char* Refusal(EditResult result) {
    switch (result) {
        case EditResult::kNegative:
            return "a negative line or character";
        case EditResult::kReversed:
            return "a range that ends before it starts";
        case EditResult::kTooLarge:
            return "a text past 1 GiB";
        default:
            return "";
    }
}

// Applies one item of contentChanges; false (logged) when it cannot be.
bool ApplyChange(LanguageServer* server, TextDocument* document, const JsonValue& change,
                 std::size_t number) {
    const char* text;
    std::size_t length;
    // Every change needs a text, a whole replacement or a ranged edit alike.
    if (!ReadString(Member(&change, "text"), &text, &length)) {
        Log(server, "didChange: change %lu has no text: the rest is ignored",
            static_cast<unsigned long>(number));
        return false;
    }
    const JsonValue* range = Member(&change, "range");
    // Without a range the change replaces the whole text, so only its size needs checking here;
    // ranged edits report kTooLarge through ApplyEdit.
    if (!range || range->IsNull()) {
        if (length > kMaxDocumentBytes) {
            Log(server, "didChange: change %lu: a text past 1 GiB: the rest is ignored",
                static_cast<unsigned long>(number));
            return false;
        }
        SetText(document, text, length);
        return true;
    }
    TextPosition start, end;
    if (!ReadPosition(Member(range, "start"), &start) ||
        !ReadPosition(Member(range, "end"), &end)) {
        Log(server, "didChange: change %lu has a range without whole numbers: the rest is ignored",
            static_cast<unsigned long>(number));
        return false;
    }
    // The positions are read in the encoding agreed with the client, the same one diagnostics are
    // written in.
    EditResult result = ApplyEdit(document, start, end, text, length, server->encoding);
    if (result == EditResult::kPastTheEnd)
        Log(server, "didChange: change %lu reaches past the last line: taken as the text's end",
            static_cast<unsigned long>(number));
    // A range past the last line is still applied, at the text's end, after it is logged.
    if (result == EditResult::kApplied || result == EditResult::kPastTheEnd) return true;
    Log(server, "didChange: change %lu has %s: the rest is ignored",
        static_cast<unsigned long>(number), Refusal(result));
    // False stops HandleDidChange's loop; changes applied before this one stay in the text.
    return false;
}

}  // namespace

void MarkChanged(LanguageServer* server, TextDocument* document) {
    // changedDocuments counts each document once while its changed flag is set; HandleDidClose
    // takes it back out.
    if (!document->changed) ++server->changedDocuments;
    document->changed = true;
}

void HandleDidOpen(LanguageServer* server, const JsonValue* params) {
    const JsonValue* item = Member(params, "textDocument");
    const char *uri, *text, *languageId = "";
    std::size_t uriLength, textLength, idLength = 0;
    if (!ReadString(Member(item, "uri"), &uri, &uriLength) ||
        !ReadString(Member(item, "text"), &text, &textLength)) {
        Log(server, "didOpen without a textDocument with a uri and a text: ignored");
        return;
    }
    if (textLength > kMaxDocumentBytes) {
        Log(server, "didOpen of %s: a text past 1 GiB: ignored", Quoted(uri, uriLength).c_str());
        return;
    }
    // languageId is optional; whether it was read is not checked.
    ReadString(Member(item, "languageId"), &languageId, &idLength);
    // emplace keeps an existing entry, so a reopened document keeps its changed flag and the
    // counter stays in step.
    auto placed = server->documents.emplace(std::string(uri, uriLength), TextDocument{});
    TextDocument& document = placed.first->second;
    if (!placed.second) Log(server, "didOpen of %s, open already: reopened", document.uri.c_str());
    // The document's uri is a copy of its map key.
    document.uri = placed.first->first;
    // hasVersion is true only when version reads as an integer.
    document.hasVersion = ReadInteger(Member(item, "version"), &document.version);
    document.tclByName = TclByName(languageId, idLength, uri, uriLength);
    SetText(&document, text, textLength);
    MarkChanged(server, &document);
}

void HandleDidChange(LanguageServer* server, const JsonValue* params) {
    TextDocument* document = NamedDocument(server, params, "didChange");
    if (!document) return;
    const JsonValue* changes = Member(params, "contentChanges");
    if (!changes || !changes->IsArray()) {
        Log(server, "didChange without contentChanges: ignored");
        return;
    }
    std::int64_t version;
    // The version is taken before the changes, so it stands even when a later change is refused.
    if (ReadInteger(Member(Member(params, "textDocument"), "version"), &version)) {
        document->version = version;
        document->hasVersion = true;
    }
    std::size_t number = 1;
    // Changes are numbered from 1 for the log; the first refused one ends the loop.
    for (const JsonValue& change : changes->GetArray())
        if (!ApplyChange(server, document, change, number++)) break;
    // Marked even when a change was refused, since earlier changes may have altered the text.
    MarkChanged(server, document);
}

void HandleDidSave(LanguageServer* server, const JsonValue* params) {
    TextDocument* document = NamedDocument(server, params, "didSave");
    if (!document) return;
    // The text, when a client sends it anyway, is the document's.
    const char* text;
    std::size_t length;
    // A save without a text, or with one past the limit, changes nothing.
    if (!ReadString(Member(params, "text"), &text, &length) || length > kMaxDocumentBytes) return;
    // An unchanged text is not marked, so saving alone causes no new check.
    if (length == document->text.size() && document->text.compare(0, length, text, length) == 0)
        return;
    SetText(document, text, length);
    MarkChanged(server, document);
}

void HandleDidClose(LanguageServer* server, const JsonValue* params) {
    TextDocument* document = NamedDocument(server, params, "didClose");
    if (!document) return;
    // Keeps changedDocuments in step before the entry disappears.
    if (document->changed) --server->changedDocuments;
    // Copied because erase destroys the document, and its uri with it.
    const std::string uri = document->uri;
    server->documents.erase(uri);
    // The empty list clears the closed document's diagnostics on the client.
    PublishNoProblems(server, uri);
}
