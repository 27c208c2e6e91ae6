#include "support/fake_platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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

bool MapFile(const char* path, MappedFile* file) {
    *file = MappedFile{};
    struct stat st;
    if (state.mapFails || !path || stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char* bytes = static_cast<char*>(std::calloc(static_cast<std::size_t>(st.st_size) + 1, 1));
    const std::size_t read = std::fread(bytes, 1, static_cast<std::size_t>(st.st_size), f);
    std::fclose(f);
    if (read != static_cast<std::size_t>(st.st_size)) {
        std::free(bytes);
        return false;
    }
    file->bytes = bytes;
    file->size = st.st_size;
    file->length = st.st_size + 1;
    ++state.mappedFiles;
    return true;
}

void UnmapFile(MappedFile* file) {
    if (!file || !file->bytes) return;
    std::free(const_cast<char*>(file->bytes));
    *file = MappedFile{};
    --state.mappedFiles;
}

}  // namespace platform
