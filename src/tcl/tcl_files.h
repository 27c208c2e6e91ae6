// Which files of a directory tree are Tcl scripts: by their names, and by their first lines.
#pragma once

#include <cstddef>

// Whether the name alone marks a Tcl file: it ends in .tcl, .tm, .tk, .test, .exp, .itcl, .itk
// or .xotcl (letter case aside), or it is tclIndex. The name is the last component, no
// directory before it.
bool IsTclFileName(const char* name);

// How many of a file's first bytes StartsLikeTclScript needs to judge it.
constexpr std::size_t kScriptHeadBytes = 512;

// Whether a file's first bytes make it a Tcl script: a "#!" line that runs tclsh, wish or
// expect (any version, such as tclsh8.6, at any path), directly or through env, or a "#!" line
// that runs sh or bash followed, within the bytes given, by a line "exec tclsh ..." or
// "exec wish ..." (the trick that lets sh find the interpreter and Tcl skip the line).
bool StartsLikeTclScript(const char* head, std::size_t size);
