/*
 * Decides, from the command a word belongs to, whether Tcl will later read a braced word as a
 * script, an expression, a switch case list or plain data. Each command name is found in a hash
 * table built at compile time. Each later word then advances a small state machine for that
 * command, kept in CommandWords.state, whose top bit marks the word right after a script option.
 * Words are passed in order, and the questions about a braced word read the state left by the
 * words before it, so they are asked before that word is passed.
 */
#include "tcl/commands.h"

#include <cstring>
#include <string_view>

namespace {

// Stored in CommandWords.command, where 0 (kOther) stands for any command with no known braced
// arguments; several Tcl names share one value when their scripts sit at the same positions.
enum Command : std::uint8_t {
    kOther,
    kProc,           // proc name args BODY
    kIf,             // if EXPR ?then? BODY ?elseif EXPR ?then? BODY? ... ?else? ?BODY?
    kWhile,          // while EXPR BODY
    kFor,            // for START EXPR NEXT BODY
    kForeach,        // foreach vars list ?vars list ...? BODY (lmap too)
    kFirstIsScript,  // catch, time, timerate
    kDestructor,     // destructor BODY, typeconstructor BODY
    kEval,           // eval, uplevel: every braced argument
    kTry,            // try BODY ?on code vars BODY? ?trap pattern vars BODY? ?finally BODY?
    kSwitch,         // switch ?options? string {pattern BODY ...} | pattern BODY ...
    kNamespace,      // namespace eval|inscope ns BODY, namespace code BODY
    kAfter,          // after ms|idle BODY
    kExprCommand,    // expr EXPR
    kThirdIsScript,  // bind tag seq BODY
    kMethod,         // method name args BODY, typemethod, onconfigure
    kConstructor,    // constructor args BODY, oncget name BODY
    kClassBody,      // oo::define, snit::type, itcl::class ... name BODY
    kOoClass,        // oo::class create name BODY
    kDict,           // dict for|map vars d BODY, dict with var ?key? BODY
    kPackage,        // package ifneeded name version BODY
};

// Keyword states.
enum : std::uint8_t {
    // Each command reads only its own states, so values overlap: kStart, kIfCondition, kTryBody,
    // kSwitchOptions and kSubcommandOther are all 0, which lets the reset after the command name
    // start every machine at its first step. All values stay below 0x80, the bit
    // kAfterScriptOption uses.
    kStart = 0,
    // if
    kIfCondition = 0,
    kIfBody,
    kIfAfterBody,
    kIfElseBody,
    kIfDone,
    kIfSkippedBody,  // the body after a condition that is a literal false
    // while
    kWhileSkippedBody = 1,
    // try
    kTryBody = 0,
    kTryHandlers,
    kTryCode,
    kTryVars,
    kTryHandlerBody,
    // switch
    kSwitchOptions = 0,
    kSwitchOptionValue,
    kSwitchSubject,
    kSwitchCases,
    kSwitchPattern,
    kSwitchBody,
    // namespace, oo::class, dict, package, after: what the subcommand was
    kSubcommandOther = 0,
    // For namespace, oo::class, dict and package: the word index at which a braced word is a
    // script, where From3 means every index from 3 on (dict with).
    kSubcommandScriptAt2,
    kSubcommandScriptAt3,
    kSubcommandScriptAt4,
    kSubcommandScriptFrom3,
    kSubcommandData,
};

// Set in state when the previous word was an option that takes a script (-command and kin).
constexpr std::uint8_t kAfterScriptOption = 0x80;

struct Known {
    std::string_view name;
    Command command;
};

// Fewer than 128 names, so the slot table always keeps an empty slot and every probe ends, and
// each index fits an int8_t.
constexpr Known kKnown[] = {
    {"proc", kProc},
    {"if", kIf},
    {"while", kWhile},
    {"for", kFor},
    {"foreach", kForeach},
    {"lmap", kForeach},
    {"catch", kFirstIsScript},
    {"time", kFirstIsScript},
    {"timerate", kFirstIsScript},
    {"destructor", kDestructor},
    {"typeconstructor", kDestructor},
    {"eval", kEval},
    {"uplevel", kEval},
    {"try", kTry},
    {"switch", kSwitch},
    {"namespace", kNamespace},
    {"after", kAfter},
    {"expr", kExprCommand},
    {"bind", kThirdIsScript},
    {"method", kMethod},
    {"typemethod", kMethod},
    {"onconfigure", kMethod},
    {"constructor", kConstructor},
    {"oncget", kConstructor},
    {"oo::define", kClassBody},
    {"oo::objdefine", kClassBody},
    {"snit::type", kClassBody},
    {"snit::widget", kClassBody},
    {"snit::widgetadaptor", kClassBody},
    {"snit::typeadaptor", kClassBody},
    {"itcl::class", kClassBody},
    {"oo::class", kOoClass},
    {"dict", kDict},
    {"package", kPackage},
};

// A null literal never matches, so a word whose text is unknown is never taken for a keyword.
bool Is(const char* literal, std::size_t length, std::string_view word) {
    return literal && word.size() == length && std::memcmp(literal, word.data(), length) == 0;
}

// A condition that is false as written: Tcl compiles no body after it, so the body is never
// parsed and may hold any text whose braces balance (the usual way to comment out a block).
bool IsFalseLiteral(const char* literal, std::size_t length) {
    if (!literal) return false;
    while (length > 0 && (*literal == ' ' || *literal == '\t')) {
        ++literal;
        --length;
    }
    while (length > 0 && (literal[length - 1] == ' ' || literal[length - 1] == '\t')) --length;
    // The buffer holds five letters, enough for "false", so any longer word is not taken as false.
    // Example: " Off " trims to "Off", lowercases to "off" and matches.
    char lower[6] = {};
    if (length == 0 || length >= sizeof lower) return false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = literal[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return Is(lower, length, "0") || Is(lower, length, "false") || Is(lower, length, "no") ||
           Is(lower, length, "off");
}

// The known names in an open-addressing table, built when compiling: a command name costs a
// hash and, mostly, one comparison.
constexpr std::size_t kSlots = 128;

// Reads the first and last bytes, so length must be at least 1. Example: "if" gives (2*7 + 105*3 +
// 102) % 128 = 431 % 128 = 47.
constexpr std::size_t Hash(const char* name, std::size_t length) {
    return (length * 7 + static_cast<unsigned char>(name[0]) * 3 +
            static_cast<unsigned char>(name[length - 1])) %
           kSlots;
}

struct Slots {
    std::int8_t known[kSlots];  // index into kKnown, -1 for an empty slot
};

// Linear probing: a name whose slot is taken goes to the next free one, wrapping at kSlots; LookUp
// walks the same sequence until it finds the name or an empty slot.
constexpr Slots MakeSlots() {
    Slots slots{};
    for (std::int8_t& slot : slots.known) slot = -1;
    for (std::size_t i = 0; i < sizeof kKnown / sizeof kKnown[0]; ++i) {
        std::size_t h = Hash(kKnown[i].name.data(), kKnown[i].name.size());
        while (slots.known[h] != -1) h = (h + 1) % kSlots;
        slots.known[h] = static_cast<std::int8_t>(i);
    }
    return slots;
}

constexpr Slots kKnownSlots = MakeSlots();

// A leading "::" is dropped, so "::proc" is looked up as "proc"; a bare "::" is kept because
// length must exceed 2. An empty name returns kOther before Hash could read outside it.
Command LookUp(const char* literal, std::size_t length) {
    if (!literal) return kOther;
    if (length > 2 && literal[0] == ':' && literal[1] == ':') {
        literal += 2;
        length -= 2;
    }
    if (length == 0) return kOther;
    for (std::size_t h = Hash(literal, length); kKnownSlots.known[h] != -1; h = (h + 1) % kSlots) {
        const Known& known = kKnown[kKnownSlots.known[h]];
        if (Is(literal, length, known.name)) return known.command;
    }
    return kOther;
}

// The state after the subcommand word of the commands that have one.
std::uint8_t SubcommandState(Command command, const char* literal, std::size_t length) {
    // Called only for the word at index 1. For while, that word is the condition, and a literal
    // false one marks the body as skipped. For after, any first word but cancel or info leaves
    // later braced words as scripts.
    switch (command) {
        case kNamespace:
            if (Is(literal, length, "eval") || Is(literal, length, "inscope"))
                return kSubcommandScriptAt3;
            if (Is(literal, length, "code")) return kSubcommandScriptAt2;
            return kSubcommandData;
        case kOoClass:
            return Is(literal, length, "create") ? kSubcommandScriptAt3 : kSubcommandData;
        case kDict:
            if (Is(literal, length, "for") || Is(literal, length, "map"))
                return kSubcommandScriptAt4;
            if (Is(literal, length, "with")) return kSubcommandScriptFrom3;
            return kSubcommandData;
        case kPackage:
            return Is(literal, length, "ifneeded") ? kSubcommandScriptAt3 : kSubcommandData;
        case kAfter:
            if (Is(literal, length, "cancel") || Is(literal, length, "info"))
                return kSubcommandData;
            return kSubcommandOther;
        case kWhile:
            return IsFalseLiteral(literal, length) ? kWhileSkippedBody : kStart;
        default:
            return kStart;
    }
}

// Returns the state in which the next word is read. Example for "if {$x} then {a} {b}": "if"
// leaves kIfCondition, "$x" gives kIfBody, "then" keeps it, {a} gives kIfAfterBody, and {b},
// neither elseif nor else, is read as the else body and gives kIfDone, after which braced words
// are data.
std::uint8_t NextIfState(std::uint8_t state, const char* literal, std::size_t length) {
    switch (state) {
        case kIfCondition:
            return IsFalseLiteral(literal, length) ? kIfSkippedBody : kIfBody;
        case kIfBody:
        case kIfSkippedBody:
            return Is(literal, length, "then") ? state : std::uint8_t{kIfAfterBody};
        case kIfAfterBody:
            if (Is(literal, length, "elseif")) return kIfCondition;
            if (Is(literal, length, "else")) return kIfElseBody;
            return kIfDone;
        default:
            return kIfDone;
    }
}

// A handler moves through its code or pattern, its variable list, then its body; "finally" jumps
// straight to its body. Passing a body returns to kTryHandlers, where words other than on, trap
// and finally leave the state as it is.
std::uint8_t NextTryState(std::uint8_t state, const char* literal, std::size_t length) {
    switch (state) {
        case kTryBody:
            return kTryHandlers;
        case kTryHandlers:
            if (Is(literal, length, "on") || Is(literal, length, "trap")) return kTryCode;
            if (Is(literal, length, "finally")) return kTryHandlerBody;
            return kTryHandlers;
        case kTryCode:
            return kTryVars;
        case kTryVars:
            return kTryHandlerBody;
        default:
            return kTryHandlers;
    }
}

// Example for "switch -exact -- $x a {A} b {B}": -exact keeps kSwitchOptions, -- gives
// kSwitchSubject, $x (no literal) gives kSwitchCases, "a" gives kSwitchBody so {A} is a script,
// then "b" is a pattern again and {B} a script. A subject starting with '-' with no "--" before it
// is read as an option.
std::uint8_t NextSwitchState(std::uint8_t state, const char* literal, std::size_t length) {
    switch (state) {
        case kSwitchOptions:
            if (Is(literal, length, "--")) return kSwitchSubject;
            if (Is(literal, length, "-matchvar") || Is(literal, length, "-indexvar"))
                return kSwitchOptionValue;
            if (literal && length > 0 && literal[0] == '-') return kSwitchOptions;
            return kSwitchCases;  // that was the string to match
        case kSwitchOptionValue:
            return kSwitchOptions;
        case kSwitchSubject:
            return kSwitchCases;
        case kSwitchCases:  // not a braced list: patterns and bodies follow one by one
        case kSwitchPattern:
            return kSwitchBody;
        default:
            return kSwitchPattern;
    }
}

}  // namespace

// A length above 7 with a leading '-' makes "-command" (8 bytes) the shortest match; a bare
// "command" fails.
bool IsScriptOption(const char* literal, std::size_t length) {
    constexpr std::size_t kSuffix = 7;  // "command"
    return literal && length > kSuffix && literal[0] == '-' &&
           std::memcmp(literal + length - kSuffix, "command", kSuffix) == 0;
}

// index is the position of the braced word about to be read, and state reflects only the words
// before it. The script-option bit wins over every command's own rule, so a braced word after
// -command is a script even for an unknown command.
WordRole RoleOfBracedWord(const CommandWords& words) {
    const unsigned index = words.index;
    const std::uint8_t state = words.state & ~kAfterScriptOption;
    if (words.state & kAfterScriptOption) return WordRole::kScript;
    switch (words.command) {
        case kProc:
            return index == 3 ? WordRole::kScript : WordRole::kData;
        case kIf:
            if (index == 0 || state == kIfDone || state == kIfSkippedBody) return WordRole::kData;
            return state == kIfCondition ? WordRole::kExpr : WordRole::kScript;
        case kWhile:
            if (index == 1) return WordRole::kExpr;
            return index == 2 && state != kWhileSkippedBody ? WordRole::kScript : WordRole::kData;
        case kFor:
            if (index == 2) return WordRole::kExpr;
            return index >= 1 && index <= 4 ? WordRole::kScript : WordRole::kData;
        // Which odd index holds the body is known only when the command ends, so each odd index
        // from 3 on is read as a script: in "foreach a $l b $m {body}" the body is at 5.
        case kForeach:  // a braced variable list read as a script holds nothing that counts
            return index >= 3 && index % 2 == 1 ? WordRole::kScript : WordRole::kData;
        case kFirstIsScript:
        case kDestructor:
            return index == 1 ? WordRole::kScript : WordRole::kData;
        case kEval:
            return index >= 1 ? WordRole::kScript : WordRole::kData;
        case kTry:
            return index >= 1 && (state == kTryBody || state == kTryHandlerBody) ? WordRole::kScript
                                                                                 : WordRole::kData;
        case kSwitch:
            if (state == kSwitchCases) return WordRole::kCases;
            return state == kSwitchBody ? WordRole::kScript : WordRole::kData;
        case kExprCommand:
            return index >= 1 ? WordRole::kExpr : WordRole::kData;
        case kThirdIsScript:
        case kMethod:
            return index == 3 ? WordRole::kScript : WordRole::kData;
        case kConstructor:
        case kClassBody:
            return index == 2 ? WordRole::kScript : WordRole::kData;
        case kAfter:
            return index >= 2 && state != kSubcommandData ? WordRole::kScript : WordRole::kData;
        case kNamespace:
        case kOoClass:
        case kDict:
        case kPackage:
            if ((state == kSubcommandScriptAt2 && index == 2) ||
                (state == kSubcommandScriptAt3 && index == 3) ||
                (state == kSubcommandScriptAt4 && index == 4) ||
                (state == kSubcommandScriptFrom3 && index >= 3))
                return WordRole::kScript;
            return WordRole::kData;
        default:
            return WordRole::kData;
    }
}

// At index 0 the command is looked up and the state reset to kStart. Later words go through the
// if, try or switch machine, while other commands read only their index-1 word. The script-option
// bit is recomputed from the base state for each word, so it lasts only for the word right after
// the option. The index stops at UINT16_MAX rather than wrapping to 0, which would look like a
// command name.
void PassWordOfKnownCommand(CommandWords* words, const char* literal, std::size_t length) {
    const std::uint8_t state = words->state & ~kAfterScriptOption;
    std::uint8_t next = state;
    if (words->index == 0) {
        words->command = LookUp(literal, length);
        next = kStart;
    } else {
        switch (words->command) {
            case kIf:
                next = NextIfState(state, literal, length);
                break;
            case kTry:
                next = NextTryState(state, literal, length);
                break;
            case kSwitch:
                next = NextSwitchState(state, literal, length);
                break;
            default:
                if (words->index == 1)
                    next = SubcommandState(Command(words->command), literal, length);
        }
    }
    if (IsScriptOption(literal, length)) next |= kAfterScriptOption;
    words->state = next;
    if (words->index < UINT16_MAX) ++words->index;
}

// A script that follows a script option is kOther whatever the command. For namespace and
// oo::class only index 3 ("namespace eval ns {...}", "oo::class create c {...}") is a container;
// "namespace code {...}" at index 2 gives kOther.
BodyKind BodyOfBracedWord(const CommandWords& words) {
    if (RoleOfBracedWord(words) != WordRole::kScript || (words.state & kAfterScriptOption))
        return BodyKind::kOther;
    switch (words.command) {
        case kProc:
        case kMethod:
        case kConstructor:
        case kDestructor:
            return BodyKind::kProcedure;
        case kClassBody:
            return BodyKind::kContainer;
        case kNamespace:
        case kOoClass:
            return words.index == 3 ? BodyKind::kContainer : BodyKind::kOther;
        default:
            return BodyKind::kOther;
    }
}

// else and elseif are checked first because they are not in the table; LookUp drops a leading
// "::", so "::proc" is a definition too.
CommandClass ClassOfCommand(const char* literal, std::size_t length) {
    if (Is(literal, length, "else") || Is(literal, length, "elseif"))
        return CommandClass::kContinuation;
    switch (LookUp(literal, length)) {
        case kProc:
        case kMethod:
        case kConstructor:
        case kDestructor:
        case kClassBody:
        case kOoClass:
            return CommandClass::kDefinition;
        default:
            return CommandClass::kOther;
    }
}

// index here is the number of words the ended command had. Examples: "proc p {a}" ends at 3, "for
// a b c" at 4, "foreach x $l" at 3, "namespace eval ns" at 3; for if, the command stopped right
// after a condition, a "then" or an "else".
bool MissesBody(const CommandWords& words) {
    const unsigned index = words.index;
    const std::uint8_t state = words.state & ~kAfterScriptOption;
    switch (words.command) {
        case kProc:
        case kMethod:
            return index == 3;
        case kConstructor:
        case kClassBody:
            return index == 2;
        case kDestructor:
            return index == 1;
        case kIf:
            return index >= 2 &&
                   (state == kIfBody || state == kIfSkippedBody || state == kIfElseBody);
        case kWhile:
            return index == 2;
        case kFor:
            return index == 4;
        case kForeach:
            return index >= 3 && index % 2 == 1;
        case kNamespace:
            return index == 3 && state == kSubcommandScriptAt3;
        case kSwitch:
            return state == kSwitchCases && index >= 2;
        default:
            return false;
    }
}

// The indexes are the argument-list positions of "proc name ARGS body" and "constructor ARGS
// body"; oncget shares kConstructor, so its index-1 word counts too.
bool IsArgumentList(const CommandWords& words) {
    switch (words.command) {
        case kProc:
        case kMethod:
            return words.index == 2;
        case kConstructor:
            return words.index == 1;
        default:
            return false;
    }
}
