#include "lsp/json.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rapidjson/error/en.h"
#include "rapidjson/reader.h"

namespace {

// Stands between the reader and the document: refuses nesting past kMaxJsonDepth (the reader's
// own stacks grow with it), and turns the text of each number into its value here, with the C
// library, so that no exponent or digit count reaches the reader's own conversion.
struct CheckedHandler {
    JsonDocument* document;
    int depth = 0;
    bool tooDeep = false;

    bool Null() { return document->Null(); }
    bool Bool(bool b) { return document->Bool(b); }
    bool Int(int i) { return document->Int(i); }
    bool Uint(unsigned u) { return document->Uint(u); }
    bool Int64(std::int64_t i) { return document->Int64(i); }
    bool Uint64(std::uint64_t u) { return document->Uint64(u); }
    bool Double(double d) { return document->Double(d); }
    bool String(const char* s, rapidjson::SizeType length, bool copy) {
        return document->String(s, length, copy);
    }
    bool Key(const char* s, rapidjson::SizeType length, bool copy) {
        return document->Key(s, length, copy);
    }
    bool StartObject() { return Enter() && document->StartObject(); }
    bool EndObject(rapidjson::SizeType count) {
        --depth;
        return document->EndObject(count);
    }
    bool StartArray() { return Enter() && document->StartArray(); }
    bool EndArray(rapidjson::SizeType count) {
        --depth;
        return document->EndArray(count);
    }
    bool RawNumber(const char* s, rapidjson::SizeType length, bool /*copy*/) {
        // The reader has checked the grammar: -?digits, then maybe a fraction and an exponent.
        std::string text(s, length);
        const bool integer = text.find_first_of(".eE") == std::string::npos;
        if (integer) {
            errno = 0;
            char* end = nullptr;
            if (text[0] == '-') {
                long long value = std::strtoll(text.c_str(), &end, 10);
                if (errno == 0 && *end == 0) return document->Int64(value);
            } else {
                unsigned long long value = std::strtoull(text.c_str(), &end, 10);
                if (errno == 0 && *end == 0) return document->Uint64(value);
            }
        }
        return document->Double(std::strtod(text.c_str(), nullptr));
    }

    bool Enter() {
        if (++depth <= kMaxJsonDepth) return true;
        tooDeep = true;
        return false;
    }
};

constexpr unsigned kParseFlags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseNumbersAsStringsFlag;

}  // namespace

bool ParseJsonInPlace(char* body, std::size_t length, JsonDocument* document, char* reason,
                      std::size_t reasonSize) {
    document->SetNull();
    // The reader's text ends at a zero byte: one inside the body would hide what follows it. No
    // JSON text holds one (a string writes it as \u0000).
    if (const void* zero = std::memchr(body, 0, length)) {
        std::snprintf(reason, reasonSize, "a zero byte at offset %lu",
                      static_cast<unsigned long>(static_cast<const char*>(zero) - body));
        return false;
    }
    rapidjson::InsituStringStream stream(body);
    CheckedHandler handler{document};
    rapidjson::ParseResult result;
    auto generate = [&](JsonDocument&) {
        rapidjson::Reader reader;
        result = reader.Parse<kParseFlags>(stream, handler);
        return !result.IsError();
    };
    document->Populate(generate);
    if (!result.IsError()) return true;
    if (handler.tooDeep)
        std::snprintf(reason, reasonSize, "arrays and objects nested deeper than %d",
                      kMaxJsonDepth);
    else
        std::snprintf(reason, reasonSize, "%s (at offset %lu)",
                      rapidjson::GetParseError_En(result.Code()),
                      static_cast<unsigned long>(result.Offset()));
    document->SetNull();
    return false;
}

const JsonValue* Member(const JsonValue* value, const char* name) {
    if (!value || !value->IsObject()) return nullptr;
    auto member = value->FindMember(name);
    return member == value->MemberEnd() ? nullptr : &member->value;
}

bool ReadString(const JsonValue* value, const char** text, std::size_t* length) {
    if (!value || !value->IsString()) return false;
    *text = value->GetString();
    *length = value->GetStringLength();
    return true;
}

bool ReadInteger(const JsonValue* value, std::int64_t* number) {
    if (!value || !value->IsNumber()) return false;
    if (value->IsInt64()) {
        *number = value->GetInt64();
        return true;
    }
    if (value->IsDouble()) {
        // 5.0 is an integer too; a client in a language without integers may send it.
        const double d = value->GetDouble();
        if (d >= -9.2e18 && d <= 9.2e18 && static_cast<double>(static_cast<std::int64_t>(d)) == d) {
            *number = static_cast<std::int64_t>(d);
            return true;
        }
    }
    return false;  // a fraction, or out of the range of 64-bit integers
}

void WriteString(JsonWriter* writer, const char* text, std::size_t length) {
    writer->String(text, static_cast<rapidjson::SizeType>(length));
}

void WriteString(JsonWriter* writer, const char* text) {
    WriteString(writer, text, std::strlen(text));
}
