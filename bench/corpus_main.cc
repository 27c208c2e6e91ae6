// Writes the benchmarks' text to standard output, so that timings of whole programs measure
// the same bytes as the scan benchmark: bracko_bench_corpus DIR EXTENSION SIZE.
#include <cstdio>
#include <cstdlib>

#include "corpus.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DIR EXTENSION SIZE\n", argv[0]);
        return 2;
    }
    const std::string text = Corpus(argv[1], argv[2], std::strtoull(argv[3], nullptr, 10));
    if (text.empty()) {
        std::fprintf(stderr, "no %s files under %s\n", argv[2], argv[1]);
        return 1;
    }
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                   std::fflush(stdout) == 0
               ? 0
               : 1;
}
