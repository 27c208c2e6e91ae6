// String routines shared by the program. Counts are maximum numbers of characters, never the
// terminator; positions count from 1, with 0 for none; a null argument makes a routine do nothing.
#pragma once

#include <cstdint>

// Compare ASCII letters without regard to case, every other byte as it is. 0 when equal.
int CompareNoCase(const char* a, const char* b);
int CompareNoCaseN(const char* a, const char* b, int count);

// Copies at most maxChars characters of src and always ends dest with a terminator (unless
// either is null). Returns dest.
char* CopyString(char* dest, const char* src, int maxChars);

// The position of the first c in s, 0 when there is none; a NUL is never found.
int FindChar(const char* s, char c);

// Appends at most maxChars characters of src to dest; the caller guarantees the room.
void AppendString(char* dest, const char* src, int maxChars);

// Appends at most maxChars characters of src (all of them when maxChars is below 1) to the heap
// string *str, allocating it when null and growing it to the exact size. Returns the new *str;
// when memory runs out the old block is released and *str and the result are null.
char* AppendStringAlloc(char** str, const char* src, int maxChars);

// Copies src, at most maxChars bytes of it (all of them when maxChars is below 0), to dest and
// ends the copy with a terminator; each byte a terminal would act on becomes '?', so that the
// copy has as many bytes as what it shows. Those bytes are the C0 controls but tab (and LF and
// CR when keepLineEnds is set), DEL, and 0x80 to 0x9F outside a valid UTF-8 character or as
// part of a C1 control written in UTF-8 (U+0080 to U+009F); a valid UTF-8 character is judged
// within the bytes copied. dest holds one byte more than is copied. Returns the number of
// bytes replaced; 0, writing nothing, when either pointer is null.
int CopyShowable(char* dest, const char* src, int maxChars, bool keepLineEnds);

// 1 when s begins with one of + - / * % ! ~ & | ^ < > ? =, else 0.
std::int16_t IsOperatorChar(const char* s);
