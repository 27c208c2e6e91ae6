// bracko --lsp: a Language Server Protocol server on standard input and output.
#pragma once

// Serves until the exit notification or the end of the input; returns the exit code (0 after a
// shutdown request, 1 without). version is what the server tells its clients; tclRules checks
// every document by Tcl's rules, whatever its language.
int RunLanguageServer(const char* version, bool tclRules);
