// A document's problems as textDocument/publishDiagnostics.
#pragma once

#include <string>

#include "lsp/server.h"
#include "lsp/text_document.h"

// Checks the document under its rules and sends its problems, one diagnostic each.
void PublishProblems(LanguageServer* server, const TextDocument& document);

// Sends an empty list for a document, as when it closes.
void PublishNoProblems(LanguageServer* server, const std::string& uri);

// The byte offset of a problem's place (a line from 1 by LF line ends and a byte column from 1)
// in the document, kept within that line.
std::size_t OffsetOfPlace(const TextDocument& document, std::int32_t line, std::int32_t column);
