// Random argument vectors: the command line is read without crashing and within its limits.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/command_line.h"

namespace {

std::vector<std::string>* fuzzedArgs = nullptr;

// An unknown switch is told as it was given: one of the arguments, a switch by its first byte.
void CheckUnknownSwitch(const char* given) {
    bool fromArguments = false;
    for (std::size_t a = 1; a < fuzzedArgs->size(); ++a)
        fromArguments |= given == (*fuzzedArgs)[a].c_str();
    if (!fromArguments || (given[0] != '/' && given[0] != '-')) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Arguments are separated by zero bytes; the first stands for the program's path.
    std::vector<std::string> args(1, "bracko");
    std::string current;
    for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    CommandLine line;
    fuzzedArgs = &args;
    Request request =
        ReadCommandLine(static_cast<int>(args.size()), argv.data(), &line, CheckUnknownSwitch);
    if (line.nameCount < 0 || line.nameCount > kMaxNames) std::abort();
    // A name is one of the arguments; only after "--" may it start with '-', but for "-" itself.
    for (int i = 0; i < line.nameCount; ++i) {
        bool fromArguments = false, afterDashDash = false, seenDashDash = false;
        for (std::size_t a = 1; a < args.size(); ++a) {
            if (line.names[i] == args[a].c_str()) {
                fromArguments = true;
                afterDashDash = seenDashDash;
            }
            seenDashDash |= args[a] == "--";
        }
        const bool dashed = line.names[i][0] == '-' && std::strcmp(line.names[i], "-") != 0;
        if (!fromArguments || (dashed && !afterDashDash)) std::abort();
    }
    // --jobs: a number of workers within the limit, or 0 when none was given that fits.
    if (line.jobs < 0 || line.jobs > kMaxJobs) std::abort();
    const ScanOptions& o = line.options;
    if ((o.traceCurly | o.traceCurved | o.traceSquare) & ~1) std::abort();
    if (request == Request::kTooManyNames && line.nameCount != kMaxNames) std::abort();
    return 0;
}
