// What the server does with each method it knows. params may be null (absent) or of any shape;
// each handler checks what it reads.
#pragma once

#include "lsp/json.h"
#include "lsp/server.h"

// Requests: each sends its response.
void HandleInitialize(LanguageServer* server, const JsonValue* id, const JsonValue* params);
void HandleShutdown(LanguageServer* server, const JsonValue* id);

// Notifications.
void HandleDidChangeConfiguration(LanguageServer* server, const JsonValue* params);
void HandleDidOpen(LanguageServer* server, const JsonValue* params);
void HandleDidChange(LanguageServer* server, const JsonValue* params);
void HandleDidSave(LanguageServer* server, const JsonValue* params);
void HandleDidClose(LanguageServer* server, const JsonValue* params);

// Marks a document's problems as to be published (once, however often it changes before).
void MarkChanged(LanguageServer* server, TextDocument* document);
