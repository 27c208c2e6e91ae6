// JSON through RapidJSON, read only through checked access: a message from a client may be any
// bytes, and no shape of it may stop the server.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

using JsonDocument = rapidjson::Document;
using JsonValue = rapidjson::Value;
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// How deep arrays and objects may nest in a message; a deeper one is refused whole.
constexpr int kMaxJsonDepth = 64;

// Parses a message body in place: the bytes of its strings are decoded where they stand, so the
// document points into body, which must stay put while it is used and end with a zero byte at
// body[length]. Strings keep any bytes the client sent, valid UTF-8 or not. False when the body
// is no single JSON value or nests deeper than kMaxJsonDepth; reason then says why.
bool ParseJsonInPlace(char* body, std::size_t length, JsonDocument* document, char* reason,
                      std::size_t reasonSize);

// The member of an object with the given name: null when value is null, no object, or has none.
const JsonValue* Member(const JsonValue* value, const char* name);

// Whether value is a string; *text and *length then hold it (it may hold zero bytes).
bool ReadString(const JsonValue* value, const char** text, std::size_t* length);

// Whether value is a number with an integer value that fits in 64 bits; *number then holds it.
bool ReadInteger(const JsonValue* value, std::int64_t* number);

// Writes a string of length bytes, any bytes, escaped as JSON wants.
void WriteString(JsonWriter* writer, const char* text, std::size_t length);
void WriteString(JsonWriter* writer, const char* text);
