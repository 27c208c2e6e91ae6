// ScanText in memory over real text nobody here wrote: the Tcl library scripts and the C
// headers installed on this machine, concatenated and repeated to a fixed size (corpus.h).
// Each corpus is scanned along every path (plain, SSE2, AVX2, AVX-512); pick some with
// --benchmark_filter=avx2 etc.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

#include "corpus.h"
#include "parity/scan_paths.h"
#include "parity/scanner.h"

namespace {

constexpr std::size_t kCorpusSize = 64u << 20;
constexpr std::size_t kCachedSize = 256u << 10;  // stays in the core's cache: no memory waits

void BM_ScanText(benchmark::State& state, const char* dir, const char* extension, ScanPath path,
                 std::size_t size = kCorpusSize) {
    static std::map<std::string, std::string> corpora;
    const std::string key = std::string(dir) + " " + std::to_string(size);
    auto known = corpora.find(key);
    if (known == corpora.end()) known = corpora.emplace(key, Corpus(dir, extension, size)).first;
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

BENCHMARK_CAPTURE(BM_ScanText, tcl_avx512, TclDir(), ".tcl", ScanPath::kAvx512)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanText, tcl_avx2, TclDir(), ".tcl", ScanPath::kAvx2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanText, tcl_sse2, TclDir(), ".tcl", ScanPath::kSse2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanText, tcl_plain, TclDir(), ".tcl", ScanPath::kPlain)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanText, c_headers_avx512, CDir(), ".h", ScanPath::kAvx512)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanText, c_headers_avx2, CDir(), ".h", ScanPath::kAvx2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanText, c_headers_sse2, CDir(), ".h", ScanPath::kSse2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanText, c_headers_plain, CDir(), ".h", ScanPath::kPlain)
    ->Unit(benchmark::kMillisecond);

// The same scans on 256 KiB, which the cache holds: what the scan costs without memory.
BENCHMARK_CAPTURE(BM_ScanText, tcl_avx512_cached, TclDir(), ".tcl", ScanPath::kAvx512, kCachedSize)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScanText, tcl_avx2_cached, TclDir(), ".tcl", ScanPath::kAvx2, kCachedSize)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScanText, tcl_sse2_cached, TclDir(), ".tcl", ScanPath::kSse2, kCachedSize)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScanText, c_headers_avx2_cached, CDir(), ".h", ScanPath::kAvx2, kCachedSize)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScanText, c_headers_sse2_cached, CDir(), ".h", ScanPath::kSse2, kCachedSize)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
