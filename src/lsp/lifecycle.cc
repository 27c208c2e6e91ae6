// initialize, shutdown and the settings.
#include <cstring>

#include "lsp/handlers.h"
#include "lsp/replies.h"

namespace {

// Whether the client offers a position encoding, in capabilities.general.positionEncodings.
bool Offers(const JsonValue* params, const char* encoding) {
    // Member gives null for a level that is missing or is no object, so one chain covers every
    // shape of params.
    const JsonValue* offered =
        Member(Member(Member(params, "capabilities"), "general"), "positionEncodings");
    if (!offered || !offered->IsArray()) return false;
    for (const JsonValue& item : offered->GetArray()) {
        const char* text;
        std::size_t length;
        // Comparing the length first means a longer name that shares the prefix does not match,
        // and a name that holds a zero byte is compared in full.
        if (ReadString(&item, &text, &length) && length == std::strlen(encoding) &&
            std::memcmp(text, encoding, length) == 0)
            return true;
    }
    return false;
}

// Takes a "rules" member of the object, when there is one; true when the choice changed.
bool TakeRules(LanguageServer* server, const JsonValue* object, const char* from) {
    const JsonValue* value = Member(object, "rules");
    if (!value) return false;
    RulesChoice choice = server->rules;
    if (!ReadRulesSetting(value, &choice)) {
        Log(server, "%s: rules must be \"tcl\", \"default\" or \"auto\": ignored", from);
        return false;
    }
    // Only a real change counts, so sending the same setting again marks no document.
    const bool changed = choice != server->rules;
    server->rules = choice;
    return changed;
}

}  // namespace

void HandleInitialize(LanguageServer* server, const JsonValue* id, const JsonValue* params) {
    // When params is refused, the server stays uninitialized and its encoding and rules are left
    // as they were.
    if (!params || !params->IsObject()) {
        SendError(server, id, kInvalidParams, "Invalid params", "initialize takes an object");
        return;
    }
    // UTF-8 is used only when the client offers it; otherwise the server answers UTF-16, the
    // protocol's default.
    server->encoding = Offers(params, "utf-8") ? PositionEncoding::kUtf8 : PositionEncoding::kUtf16;
    TakeRules(server, Member(params, "initializationOptions"), "initializationOptions");
    server->initialized = true;

    rapidjson::StringBuffer body;
    JsonWriter w(body);
    BeginResponse(&w, id);
    w.Key("result");
    w.StartObject();
    w.Key("capabilities");
    w.StartObject();
    w.Key("positionEncoding");
    w.String(server->encoding == PositionEncoding::kUtf8 ? "utf-8" : "utf-16");
    w.Key("textDocumentSync");
    w.StartObject();
    w.Key("openClose");
    w.Bool(true);
    w.Key("change");
    w.Int(2);  // incremental
    w.Key("save");
    // With includeText false, the client sends didSave without the document's text.
    w.StartObject();
    w.Key("includeText");
    w.Bool(false);
    w.EndObject();
    w.EndObject();
    w.EndObject();
    w.Key("serverInfo");
    w.StartObject();
    w.Key("name");
    w.String("bracko");
    w.Key("version");
    // WriteString escapes whatever bytes version holds.
    WriteString(&w, server->version);
    w.EndObject();
    w.EndObject();
    w.EndObject();
    Send(server, body);
}

void HandleShutdown(LanguageServer* server, const JsonValue* id) {
    // This only records the request; ServerExitCode later gives 0 or 1 by it.
    server->shutdownAsked = true;
    SendNullResult(server, id);
}

void HandleDidChangeConfiguration(LanguageServer* server, const JsonValue* params) {
    // Clients send the settings as they hold them: {"rules": ..} or under the server's name.
    const JsonValue* settings = Member(params, "settings");
    bool changed = TakeRules(server, settings, "workspace/didChangeConfiguration");
    // Both places are read, and when both hold rules the nested one is read last and wins; |=
    // keeps a change found by either.
    changed |= TakeRules(server, Member(settings, "bracko"), "workspace/didChangeConfiguration");
    if (!changed) return;
    // Every open document is marked, so each is checked again under the new rules at the next
    // publication.
    for (auto& entry : server->documents) MarkChanged(server, &entry.second);
}
