// ScanText in memory over real text nobody here wrote: the Tcl library scripts and the C
// headers installed on this machine, concatenated and repeated to a fixed size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "parity/scanner.h"

namespace {

constexpr std::size_t kCorpusSize = 64u << 20;

std::string ReadAll(const std::filesystem::path& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[65536];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
        std::fclose(f);
    }
    return text;
}

// Every file under dir with the extension, zero bytes dropped so the scan sees it all.
std::string Corpus(const char* dir, const char* extension) {
    std::string files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == extension)
            files += ReadAll(it->path());
    }
    for (char& c : files)
        if (c == 0) c = ' ';
    if (files.empty()) return files;
    std::string corpus;
    corpus.reserve(kCorpusSize + files.size());
    while (corpus.size() < kCorpusSize) corpus += files;
    corpus.resize(kCorpusSize);
    return corpus;
}

void BM_ScanText(benchmark::State& state, const char* dir, const char* extension) {
    static std::string corpus;
    corpus = Corpus(dir, extension);
    if (corpus.empty()) {
        state.SkipWithError("no input files: install the package that provides them");
        return;
    }
    ScanOptions options = {};
    ParityStats stats;
    for (auto _ : state) {
        ScanText(corpus.c_str(), &options, &stats);
        benchmark::DoNotOptimize(stats);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(corpus.size()));
    state.counters["lines"] = stats.lineCount;
}

const char* Env(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

}  // namespace

BENCHMARK_CAPTURE(BM_ScanText, tcl, Env("BRACKO_BENCH_TCL", "/usr/share/tcltk/tcl8.6"), ".tcl")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanText, c_headers, Env("BRACKO_BENCH_C", "/usr/include"), ".h")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
