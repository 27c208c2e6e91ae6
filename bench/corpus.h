// The text both benchmarks measure: every file with the extension under a directory, in the
// order the directory lists them, zero bytes made blanks (the scan would stop there), repeated
// and cut to the size. The order matters to the scan: a "/*" in one file can leave much of
// the next ones inside a comment.
#pragma once

#include <cstddef>
#include <string>

std::string Corpus(const char* dir, const char* extension, std::size_t size);
