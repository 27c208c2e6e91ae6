/*
 * Decides whether a document is checked with the Tcl rules: TclByName looks at its languageId and
 * at the extension in its URI, ReadRulesSetting turns the client's setting into a RulesChoice, and
 * UsesTclRules combines the two. All comparisons go through SameNoCase, which lowers only the
 * letters A to Z of the client's text, so every name it is compared with is written in lowercase.
 */
#include "lsp/rules.h"

#include <cstring>

namespace {

// a is length bytes with no zero end; b is zero-ended and must be lowercase to ever match.
bool SameNoCase(const char* a, std::size_t length, const char* b) {
    if (std::strlen(b) != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

constexpr const char* kTclExtensions[] = {"tcl", "tm", "tk", "test", "exp", "itcl", "sdc", "xdc"};

}  // namespace

bool TclByName(const char* languageId, std::size_t idLength, const char* uri,
               std::size_t uriLength) {
    if (languageId && SameNoCase(languageId, idLength, "tcl")) return true;
    if (!uri) return false;
    // The path ends before a query or a fragment; its last segment holds the extension.
    std::size_t end = 0;
    while (end < uriLength && uri[end] != '?' && uri[end] != '#') ++end;
    std::size_t dot = end;
    while (dot > 0 && uri[dot - 1] != '.' && uri[dot - 1] != '/') --dot;
    if (dot == 0 || uri[dot - 1] != '.') return false;
    for (const char* extension : kTclExtensions)
        if (SameNoCase(uri + dot, end - dot, extension)) return true;
    return false;
}

bool ReadRulesSetting(const JsonValue* value, RulesChoice* choice) {
    // A JSON null chooses by language, as "auto" does.
    if (value && value->IsNull()) {
        *choice = RulesChoice::kByLanguage;
        return true;
    }
    const char* text;
    std::size_t length;
    if (!ReadString(value, &text, &length)) return false;
    if (SameNoCase(text, length, "tcl"))
        *choice = RulesChoice::kTcl;
    else if (SameNoCase(text, length, "default"))
        *choice = RulesChoice::kDefault;
    else if (SameNoCase(text, length, "auto"))
        *choice = RulesChoice::kByLanguage;
    else
        return false;
    return true;
}

bool UsesTclRules(RulesChoice choice, bool tclByName) {
    return choice == RulesChoice::kTcl || (choice == RulesChoice::kByLanguage && tclByName);
}
