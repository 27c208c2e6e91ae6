/*
 * Writes JSON-RPC responses into a body buffer and frames them into the server's output. SendError
 * and SendNullResult each open the response with BeginResponse, add their one member, close the
 * object and pass the body to Send, which puts a Content-Length header with the body's byte count
 * in front of it.
 */
#include "lsp/replies.h"

#include <cstdio>
#include <cstring>

void BeginResponse(JsonWriter* w, const JsonValue* id) {
    w->StartObject();
    w->Key("jsonrpc");
    w->String("2.0");
    w->Key("id");
    // An id of any other type, or none at all, is answered as null.
    if (id && (id->IsString() || id->IsNumber()))
        id->Accept(*w);
    else
        w->Null();
}

void Send(LanguageServer* server, const rapidjson::StringBuffer& body) {
    // The header text is short enough that 64 bytes hold it with any count an unsigned long
    // prints.
    char header[64];
    int length = std::snprintf(header, sizeof header, "Content-Length: %lu\r\n\r\n",
                               static_cast<unsigned long>(body.GetSize()));
    server->output.append(header, static_cast<std::size_t>(length));
    server->output.append(body.GetString(), body.GetSize());
}

void SendError(LanguageServer* server, const JsonValue* id, int code, const char* message,
               const char* detail) {
    rapidjson::StringBuffer body;
    JsonWriter w(body);
    BeginResponse(&w, id);
    w.Key("error");
    w.StartObject();
    w.Key("code");
    w.Int(code);
    w.Key("message");
    std::string text = message;
    if (detail) text.append(": ").append(detail);
    WriteString(&w, text.data(), text.size());
    w.EndObject();
    w.EndObject();
    Send(server, body);
}

void SendNullResult(LanguageServer* server, const JsonValue* id) {
    rapidjson::StringBuffer body;
    JsonWriter w(body);
    BeginResponse(&w, id);
    w.Key("result");
    w.Null();
    w.EndObject();
    Send(server, body);
}

std::string Quoted(const char* text, std::size_t length) {
    std::string quoted(text, length < 64 ? length : 64);
    // Where char is signed, bytes from 0x80 up are negative and so also fall under c < 0x20.
    for (char& c : quoted)
        if (c < 0x20 || c > 0x7e) c = '?';
    return quoted;
}
