// Messages from the server: framed JSON-RPC responses, errors and notifications.
#pragma once

#include <string>

#include "lsp/json.h"
#include "lsp/server.h"

// JSON-RPC and protocol error codes.
enum ErrorCode {
    kParseError = -32700,
    kInvalidRequest = -32600,
    kMethodNotFound = -32601,
    kInvalidParams = -32602,
    kServerNotInitialized = -32002,
};

// Opens a response to the request with the given id (null for none): {"jsonrpc":"2.0","id":..
// The caller writes "result" or "error" and closes the object.
void BeginResponse(JsonWriter* writer, const JsonValue* id);

// Frames a whole message body and adds it to the server's output.
void Send(LanguageServer* server, const rapidjson::StringBuffer& body);

// An error response: code, and the message, detail added after ": " when not null.
void SendError(LanguageServer* server, const JsonValue* id, int code, const char* message,
               const char* detail = nullptr);

// A response whose result is null.
void SendNullResult(LanguageServer* server, const JsonValue* id);

// A name from the client fit to quote in a message: at most 64 bytes, every byte that is not
// printable ASCII as '?'.
std::string Quoted(const char* text, std::size_t length);
