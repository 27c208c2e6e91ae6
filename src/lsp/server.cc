// One message: its envelope checked, then handed to the method's handler.
#include "lsp/server.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lsp/diagnostics.h"
#include "lsp/handlers.h"
#include "lsp/replies.h"

namespace {

// The whole method must equal name, so a longer method that starts with name does not match.
bool Is(const char* method, std::size_t length, const char* name) {
    return length == std::strlen(name) && std::memcmp(method, name, length) == 0;
}

// A request's id is a number or a string (null is allowed, and answered with null).
bool ValidId(const JsonValue* id) {
    return id->IsNull() || id->IsString() || id->IsNumber();
}

void HandleRequest(LanguageServer* server, const JsonValue* id, const char* method,
                   std::size_t length, const JsonValue* params) {
    // initialize is checked before the state checks below, so a second initialize is an error and
    // never starts the server anew.
    if (Is(method, length, "initialize")) {
        if (server->initialized)
            SendError(server, id, kInvalidRequest, "Invalid Request",
                      "initialize was answered already");
        else
            HandleInitialize(server, id, params);
        return;
    }
    // Every other request before initialize gets the protocol's not-initialized error.
    if (!server->initialized) {
        SendError(server, id, kServerNotInitialized, "Server not initialized",
                  "initialize comes first");
        return;
    }
    // After shutdown no request is handled, another shutdown included, since this check comes
    // before it.
    if (server->shutdownAsked) {
        SendError(server, id, kInvalidRequest, "Invalid Request", "the server is shutting down");
        return;
    }
    if (Is(method, length, "shutdown")) {
        HandleShutdown(server, id);
        return;
    }
    // The unknown method is named through Quoted: at most 64 bytes, anything not printable ASCII
    // as '?'.
    SendError(server, id, kMethodNotFound, "Method not found", Quoted(method, length).c_str());
}

void HandleNotification(LanguageServer* server, const char* method, std::size_t length,
                        const JsonValue* params) {
    // exit is taken in every state, before initialize or after shutdown alike; ServerExitCode then
    // tells whether shutdown came first.
    if (Is(method, length, "exit")) {
        server->exitAsked = true;
        return;
    }
    // Notifications get no reply, so those that come before initialize or after shutdown are only
    // logged.
    if (!server->initialized || server->shutdownAsked) {
        Log(server, "%s %s: dropped", Quoted(method, length).c_str(),
            server->initialized ? "after shutdown" : "before initialize");
        return;
    }
    if (Is(method, length, "textDocument/didOpen"))
        HandleDidOpen(server, params);
    else if (Is(method, length, "textDocument/didChange"))
        HandleDidChange(server, params);
    else if (Is(method, length, "textDocument/didSave"))
        HandleDidSave(server, params);
    else if (Is(method, length, "textDocument/didClose"))
        HandleDidClose(server, params);
    else if (Is(method, length, "workspace/didChangeConfiguration"))
        HandleDidChangeConfiguration(server, params);
    // initialized, $/cancelRequest (every request is answered when it comes), $/setTrace (the
    // server traces nothing) and the notifications the server does not know change nothing.
}

}  // namespace

void HandleMessage(LanguageServer* server, char* body, std::size_t length) {
    JsonDocument message;
    char reason[128];
    // A body that does not parse has no id to answer, so the error goes out with a null id.
    if (!ParseJsonInPlace(body, length, &message, reason, sizeof reason)) {
        Log(server, "a message that is no JSON: %s", reason);
        SendError(server, nullptr, kParseError, "Parse error", reason);
        return;
    }
    // Arrays (batches) and other values that are not objects get one error for the whole message.
    if (!message.IsObject()) {
        Log(server, "a message that is no JSON object");
        SendError(server, nullptr, kInvalidRequest, "Invalid Request",
                  message.IsArray() ? "batches are not taken" : "a message is an object");
        return;
    }
    const JsonValue* id = Member(&message, "id");
    // An id of the wrong type is not echoed back; the error carries a null id.
    if (id && !ValidId(id)) {
        Log(server, "a message whose id is neither a number nor a string");
        SendError(server, nullptr, kInvalidRequest, "Invalid Request",
                  "an id is a number or a string");
        return;
    }
    const char* version;
    std::size_t versionLength;
    // From here on the id is of a valid type, so errors go back to the request's own id.
    if (!ReadString(Member(&message, "jsonrpc"), &version, &versionLength) ||
        !Is(version, versionLength, "2.0")) {
        Log(server, "a message without \"jsonrpc\": \"2.0\"");
        SendError(server, id, kInvalidRequest, "Invalid Request", "jsonrpc must be \"2.0\"");
        return;
    }
    const JsonValue* methodValue = Member(&message, "method");
    // A message without a method but with an id and a result or an error is a response from the
    // client; it gets no reply.
    if (!methodValue && id && (Member(&message, "result") || Member(&message, "error")))
        return;  // a response, to no request the server sent
    const char* method;
    std::size_t methodLength;
    if (!ReadString(methodValue, &method, &methodLength)) {
        Log(server, "a message without a method");
        SendError(server, id, kInvalidRequest, "Invalid Request", "a method name is a string");
        return;
    }
    const JsonValue* params = Member(&message, "params");
    // An id member, even a null one, makes the message a request that gets an answer; without one
    // it is a notification.
    if (id)
        HandleRequest(server, id, method, methodLength, params);
    else
        HandleNotification(server, method, methodLength, params);
}

void PublishChangedDocuments(LanguageServer* server) {
    // The count lets a call with nothing changed return at once without walking every document.
    if (server->changedDocuments == 0) return;
    for (auto& entry : server->documents) {
        TextDocument& document = entry.second;
        if (!document.changed) continue;
        // Each flagged document is published once and unflagged; since the loop sees every
        // document, the count can be reset after it.
        document.changed = false;
        PublishProblems(server, document);
    }
    server->changedDocuments = 0;
}

int ServerExitCode(const LanguageServer& server) {
    return server.shutdownAsked ? 0 : 1;
}

void Log(LanguageServer* server, const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts a longer text to fit the 512 bytes and zero-ends it, so the append below
    // reads within line.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    server->log.append("bracko --lsp: ").append(line).append("\n");
}
