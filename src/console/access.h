// Console access: the console opened on demand, direct unbuffered output to it, and the
// program's window title.
#pragma once

// Makes sure the process has a console and caches its standard output in consoleOutput;
// does nothing once a usable handle was fetched.
void OpenConsole();

// Writes the text's bytes unchanged straight to consoleOutput, opening the console first when
// no handle is cached. A failure is reported to the user; the result tells whether the text
// was written.
bool SafeWriteFile(const char* text);

// The formatted text, at most kConsolePrintfLimit characters of it, through SafeWriteFile.
// Returns the number of characters written into the buffer, 0 when nothing was formatted.
constexpr int kConsolePrintfLimit = 10204;
int ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Titles the console window "Bracko" and takes its icons off.
void SetProgramTitle();
