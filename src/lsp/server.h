// The language server's state and its handling of one message at a time. It reads no input and
// writes no output itself: responses and notifications gather in `output`, framed, and lines for
// standard error in `log`, for the caller to write (language_server.h does, on standard input
// and output).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "lsp/positions.h"
#include "lsp/rules.h"
#include "lsp/text_document.h"

struct LanguageServer {
    const char* version = "";  // what initialize tells as serverInfo.version
    RulesChoice rules = RulesChoice::kByLanguage;
    PositionEncoding encoding = PositionEncoding::kUtf16;
    bool initialized = false;  // initialize was answered
    bool shutdownAsked = false;
    bool exitAsked = false;                         // the exit notification came: stop reading
    std::map<std::string, TextDocument> documents;  // the open ones, by URI
    std::size_t changedDocuments = 0;  // how many of them have problems not yet published
    std::string output;                // framed messages to write, in order
    std::string log;                   // lines for standard error, each ending in LF
};

// Handles one message body (zero-ended at body[length]; its strings are decoded in place).
// Requests are answered at once; the problems of documents opened or changed wait for
// PublishChangedDocuments, so that edits that come faster than they are checked are checked
// once.
void HandleMessage(LanguageServer* server, char* body, std::size_t length);

// Publishes the problems of every document opened or changed since its last publication.
void PublishChangedDocuments(LanguageServer* server);

// The exit code once input ends or exit came: 0 after shutdown, 1 without.
int ServerExitCode(const LanguageServer& server);

// Adds a line for standard error, "bracko --lsp: " and the formatted text.
void Log(LanguageServer* server, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
