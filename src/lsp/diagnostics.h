// A document's problems as textDocument/publishDiagnostics.
#pragma once

#include <string>

#include "lsp/server.h"
#include "lsp/text_document.h"

// Checks the document under its rules and sends its problems, one diagnostic each.
void PublishProblems(LanguageServer* server, const TextDocument& document);

// Sends an empty list for a document, as when it closes.
void PublishNoProblems(LanguageServer* server, const std::string& uri);

// The byte offset of a problem's place (a line and a byte column, both from 1) in the document,
// kept within that line. Tcl's rules end lines where the client does (LF, CR LF, a lone CR);
// the default rules at LF alone (loneCrEndsLines false).
std::size_t OffsetOfPlace(const TextDocument& document, std::int32_t line, std::int32_t column,
                          bool loneCrEndsLines);
