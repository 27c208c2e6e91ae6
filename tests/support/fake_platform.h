// A platform that plays whatever the test asks for and records what the program did.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fake {

struct AttributeChange {
    platform::Handle handle;
    unsigned attribute;
    long outputOffset;  // bytes on standard output before the change
};

struct State {
    platform::Handle standardOutput = 1;
    bool terminal = true;  // whether colour changes are taken
    std::vector<AttributeChange> attributeChanges;

    // Entries that exist only here, with the size they claim; other paths are looked up
    // in the real file system.
    std::map<std::string, std::int64_t> entries;
    int pathLimit = 4096;
    std::vector<unsigned> sleeps;

    // MapFile reads the real file into a zero-ended heap block; mapFails refuses every file.
    bool mapFails = false;
    int mappedFiles = 0;  // mapped and not yet unmapped
};

extern State state;

// Back to a fresh platform.
void Reset();

}  // namespace fake
