// The text the benchmarks measure, made from real files nobody here wrote, zero bytes made
// blanks (the scan would stop there), repeated and cut to the size.
#pragma once

#include <cstddef>
#include <string>

// Every file with the extension under a directory, in the order the directory lists them. The
// order matters to the scan: a "/*" in one file can leave much of the next ones inside a
// comment, and the bracket depths drift far from 0, which real files do not do.
std::string Corpus(const char* dir, const char* extension, std::size_t size);

// Only the files whose [], {} and () balance under the default rules, each whole, up to the
// size: the text balances, and the depths return to 0 as often as in the files people check.
std::string BalancedCorpus(const char* dir, const char* extension, std::size_t size);
