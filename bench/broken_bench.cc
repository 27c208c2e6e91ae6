// What a broken file costs against a sound one: the balanced Tcl library text (corpus.h), 64 MiB,
// through what /E does with a file (DiagnoseText: the scan, then the problems), as it is and
// with one '{' deleted near its start, in its middle and near its end; both rules. A text that
// does not balance gets a second look. Run by hand: build/release/bench/bracko_broken_bench
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "corpus.h"
#include "diagnosis/problems.h"

namespace {

constexpr std::size_t kSize = 64u << 20;

const std::string& Sound() {
    static const std::string text = BalancedCorpus("/usr/share/tcltk", ".tcl", kSize);
    return text;
}

// The text with the first '{' at or after the fraction of its length deleted.
std::string Broken(double where) {
    std::string text = Sound();
    const std::size_t at = text.find('{', static_cast<std::size_t>(text.size() * where));
    if (at != std::string::npos) text.erase(at, 1);
    return text;
}

void BM_Problems(benchmark::State& state, bool tclRules, double where) {
    const std::string text = where < 0 ? Sound() : Broken(where);
    if (text.empty()) {
        state.SkipWithError("no input files: install tcllib, tklib, tcl8.6 and tk8.6");
        return;
    }
    ProblemList list;
    for (auto _ : state) {
        DiagnoseText(text.c_str(), text.size(), tclRules, &list);
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["problems"] = list.count;
}

}  // namespace

int main(int argc, char** argv) {
    const struct {
        const char* name;
        double where;
    } texts[] = {{"sound", -1},
                 {"brace_lost_at_10pc", 0.1},
                 {"brace_lost_at_50pc", 0.5},
                 {"brace_lost_at_90pc", 0.9}};
    for (bool tclRules : {true, false})
        for (const auto& text : texts)
            benchmark::RegisterBenchmark((std::string("BM_Problems/") +
                                          (tclRules ? "tcl_rules/" : "default_rules/") + text.name)
                                             .c_str(),
                                         BM_Problems, tclRules, text.where)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
