// /TCL on texts built to be hard: one shape repeated to 100 MiB, each through the scan alone
// and through what /E does with a file (the scan, then the problems with the second look a text
// that does not balance gets). Every shape should take at most 1 s per 100 MiB. Run by hand:
// build/release/bench/bracko_pathological_bench [--benchmark_filter=open_bracket]
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "diagnosis/problems.h"
#include "tcl/tcl_scan.h"

namespace {

constexpr std::size_t kSize = 100u << 20;

struct Shape {
    const char* name;
    const char* unit;  // repeated to the size
};

// A deep nesting of each opener, long runs of what a reading steps over one at a time, and
// commands that open a body each and never close it.
const Shape kShapes[] = {
    {"open_bracket", "["},
    {"open_brace", "{"},
    {"open_paren_in_expr", "expr {("},
    {"quote_bracket", "\"["},
    {"brace_bracket", "{["},
    {"bracket_pairs", "[]"},
    {"close_brace", "}"},
    {"close_bracket", "]"},
    {"quotes", "\""},
    {"backslashes", "\\"},
    {"backslash_newlines", "\\\n"},
    {"dollars", "$"},
    {"dollar_brace", "${"},
    {"array_parens", "$a("},
    {"if_bodies", "if 1 {"},
    {"proc_bodies", "proc p {} {"},
    {"newlines", "\n"},
    {"semicolons", ";"},
    {"hashes", "#"},
    {"words", "a "},
};

const std::string& TextOf(const Shape& shape) {
    static std::string text;
    static const char* made = nullptr;
    if (made != shape.name) {
        const std::string unit = shape.unit;
        text.clear();
        text.reserve(kSize);
        while (text.size() + unit.size() <= kSize) text += unit;
        made = shape.name;
    }
    return text;
}

void BM_TclScan(benchmark::State& state, const Shape& shape) {
    const std::string& text = TextOf(shape);
    const ScanOptions quiet = {};
    ParityStats stats;
    TclSyntaxError error;
    for (auto _ : state) {
        ScanTclText(text.c_str(), &quiet, &stats, &error);
        benchmark::DoNotOptimize(stats);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void BM_TclProblems(benchmark::State& state, const Shape& shape) {
    const std::string& text = TextOf(shape);
    ProblemList list;
    for (auto _ : state) {
        DiagnoseText(text.c_str(), text.size(), true, &list);
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

}  // namespace

int main(int argc, char** argv) {
    for (const Shape& shape : kShapes) {
        benchmark::RegisterBenchmark((std::string("BM_TclScan/") + shape.name).c_str(), BM_TclScan,
                                     shape)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_TclProblems/") + shape.name).c_str(),
                                     BM_TclProblems, shape)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
