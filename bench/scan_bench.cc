// ScanText in memory over real text nobody here wrote: the Tcl library scripts and the C
// headers installed on this machine, repeated to a fixed size (corpus.h): only the files that
// balance, as most files people check do, and every file concatenated in directory order.
// Each corpus is scanned along every path (plain, SSE2, AVX2, AVX-512); pick some with
// --benchmark_filter=avx2 etc. ScanTclText (/TCL) runs over the whole Tcl library tree.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

#include "corpus.h"
#include "parity/scan_paths.h"
#include "parity/scanner.h"
#include "tcl/tcl_scan.h"

namespace {

constexpr std::size_t kCorpusSize = 64u << 20;
constexpr std::size_t kCachedSize = 256u << 10;  // stays in the core's cache: no memory waits

void BM_ScanText(benchmark::State& state, const char* dir, const char* extension, bool balanced,
                 ScanPath path, std::size_t size) {
    static std::map<std::string, std::string> corpora;
    const std::string key =
        std::string(dir) + " " + std::to_string(size) + (balanced ? " balanced" : "");
    auto known = corpora.find(key);
    if (known == corpora.end())
        known = corpora
                    .emplace(key, balanced ? BalancedCorpus(dir, extension, size)
                                           : Corpus(dir, extension, size))
                    .first;
    const std::string& corpus = known->second;
    if (corpus.empty()) {
        state.SkipWithError("no input files: install the package that provides them");
        return;
    }
    if (!ScanPathAvailable(path)) {
        state.SkipWithError("this CPU cannot take the path");
        return;
    }
    ScanOptions options = {};
    ParityStats stats;
    for (auto _ : state) {
        ScanTextOn(path, corpus.c_str(), &options, &stats);
        benchmark::DoNotOptimize(stats);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(corpus.size()));
    state.counters["lines"] = stats.lineCount;
}

// ScanTclText over every script of the Tcl library tree (tcllib, tklib, Tcl and Tk).
void BM_ScanTclText(benchmark::State& state, const char* dir) {
    static const std::string corpus = Corpus(dir, ".tcl", kCorpusSize);
    if (corpus.empty()) {
        state.SkipWithError("no input files: install tcllib, tklib, tcl8.6 and tk8.6");
        return;
    }
    ScanOptions options = {};
    ParityStats stats;
    TclSyntaxError error;
    for (auto _ : state) {
        ScanTclText(corpus.c_str(), &options, &stats, &error);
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

const char* TclDir() {
    return Env("BRACKO_BENCH_TCL", "/usr/share/tcltk/tcl8.6");
}

const char* CDir() {
    return Env("BRACKO_BENCH_C", "/usr/include");
}

}  // namespace

// Names as BM_ScanText/tcl_avx2 and BM_ScanText/tcl_avx2_cached, the latter on 256 KiB, which
// the cache holds: what the scan costs without memory.
int main(int argc, char** argv) {
    struct Text {
        const char* name;
        const char* dir;
        const char* extension;
        bool balanced;
    };
    const char* tcltk = Env("BRACKO_BENCH_TCLTK", "/usr/share/tcltk");
    const Text texts[] = {{"tcl_balanced", tcltk, ".tcl", true},
                          {"c_balanced", CDir(), ".h", true},
                          {"tcl", TclDir(), ".tcl", false},
                          {"c_headers", CDir(), ".h", false}};
    struct Path {
        const char* name;
        ScanPath path;
    };
    const Path paths[] = {{"avx512", ScanPath::kAvx512},
                          {"avx2", ScanPath::kAvx2},
                          {"sse2", ScanPath::kSse2},
                          {"plain", ScanPath::kPlain}};
    for (const Text& text : texts)
        for (const Path& path : paths) {
            const std::string name = std::string("BM_ScanText/") + text.name + "_" + path.name;
            benchmark::RegisterBenchmark(name.c_str(), BM_ScanText, text.dir, text.extension,
                                         text.balanced, path.path, kCorpusSize)
                ->Unit(benchmark::kMillisecond);
            if (path.path == ScanPath::kPlain) continue;
            benchmark::RegisterBenchmark((name + "_cached").c_str(), BM_ScanText, text.dir,
                                         text.extension, text.balanced, path.path, kCachedSize)
                ->Unit(benchmark::kMicrosecond);
        }
    benchmark::RegisterBenchmark("BM_ScanTclText/tcltk", BM_ScanTclText, tcltk)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
