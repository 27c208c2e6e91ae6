// Random byte streams with quiet spells: every value decoded is a key value, and nothing
// stays pending once input has been quiet long enough.
#include <cstdint>
#include <cstdlib>

#include "platform/posix/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    keys::KeyDecoder decoder;
    for (std::size_t i = 0; i < size; ++i) {
        // 0xFF followed by a byte: input stayed quiet for that many milliseconds.
        if (data[i] == 0xFF && i + 1 < size) {
            keys::FeedQuiet(&decoder, data[++i]);
        } else {
            keys::FeedByte(&decoder, data[i]);
        }
        while (keys::HasValue(&decoder)) {
            int value = keys::TakeValue(&decoder);
            if (value < 0 || value > 255) std::abort();
        }
    }
    keys::FeedQuiet(&decoder, keys::kEscapeWaitMs);
    if (keys::IsPending(&decoder)) std::abort();
    return 0;
}
