// Telling the user that the console's direct output failed.
#pragma once

// Shows a notice whose body is "<context>: (GetLastError: <code>)", cut to 256 characters,
// under the system's text for the code, then goes on. A null context shows nothing.
void ReportLastError(const char* context);
