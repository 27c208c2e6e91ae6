// Which rules check a document: Tcl's for Tcl documents, the default ones for the rest, unless
// the client or the command line chose one for all.
#pragma once

#include <cstddef>

#include "lsp/json.h"

enum class RulesChoice { kByLanguage, kTcl, kDefault };

// Whether a document asks for the Tcl rules by its languageId ("tcl") or by the extension of its
// URI's path (.tcl .tm .tk .test .exp .itcl .sdc .xdc, in any letter case).
bool TclByName(const char* languageId, std::size_t idLength, const char* uri,
               std::size_t uriLength);

// Reads a "rules" setting: "tcl", "default", or "auto" (or null) for the choice by language.
// False, changing nothing, for anything else.
bool ReadRulesSetting(const JsonValue* value, RulesChoice* choice);

bool UsesTclRules(RulesChoice choice, bool tclByName);
