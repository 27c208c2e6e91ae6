// Writes the benchmarks' text to standard output, so that timings of whole programs measure
// the same bytes as the scan benchmark: bracko_bench_corpus DIR EXTENSION SIZE [balanced].
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "corpus.h"

int main(int argc, char** argv) {
    const bool balanced = argc == 5 && std::strcmp(argv[4], "balanced") == 0;
    if (argc != 4 && !balanced) {
        std::fprintf(stderr, "usage: %s DIR EXTENSION SIZE [balanced]\n", argv[0]);
        return 2;
    }
    const std::size_t size = std::strtoull(argv[3], nullptr, 10);
    const std::string text =
        balanced ? BalancedCorpus(argv[1], argv[2], size) : Corpus(argv[1], argv[2], size);
    if (text.empty()) {
        std::fprintf(stderr, "no %s files under %s\n", argv[2], argv[1]);
        return 1;
    }
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                   std::fflush(stdout) == 0
               ? 0
               : 1;
}
