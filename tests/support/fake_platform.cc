#include "support/fake_platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace fake {

State state;

void Reset() {
    state = State();
}

}  // namespace fake

namespace platform {

using fake::state;

Handle StandardOutput() {
    return state.standardOutput;
}

bool SetTextAttribute(Handle output, unsigned attribute) {
    std::fflush(stdout);
    long offset = static_cast<long>(lseek(STDOUT_FILENO, 0, SEEK_CUR));
    state.attributeChanges.push_back({output, attribute, offset});
    return state.terminal && output == state.standardOutput;
}

bool FindEntry(const char* path, std::int64_t* size) {
    if (!path) return false;
    auto known = state.entries.find(path);
    if (known != state.entries.end()) {
        if (size) *size = known->second;
        return true;
    }
    struct stat st;
    if (stat(path, &st) != 0) return false;
    if (size) *size = S_ISREG(st.st_mode) ? st.st_size : 0;
    return true;
}

int PathLimit() {
    return state.pathLimit;
}

char PathSeparator() {
    return '/';
}

void SleepMilliseconds(unsigned milliseconds) {
    state.sleeps.push_back(milliseconds);
}

}  // namespace platform
