/*
 * Checks the key decoder against byte strings a terminal sends. Decode feeds a string byte by
 * byte, turns each '|' into a quiet spell, and drains every ready value after each step, so a
 * value shows up only once the decoder has settled it. The table covers plain keys, Esc timing,
 * CSI and SS3 navigation and function keys, unknown, cut-short and over-long sequences. The second
 * test checks that quiet time adds up and that a byte resets it.
 */
#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds the bytes (a '|' stands for a quiet spell longer than the escape wait) and returns
// every value decoded.
std::vector<int> Decode(const std::string& input) {
    // A fresh decoder for each input, so a sequence left pending by one case cannot leak into the
    // next.
    keys::KeyDecoder decoder;
    std::vector<int> values;
    for (char c : input) {
        // A spell of exactly kEscapeWaitMs is enough, since FeedQuiet settles once quietMs reaches
        // the wait.
        if (c == '|')
            keys::FeedQuiet(&decoder, keys::kEscapeWaitMs);
        else
            keys::FeedByte(&decoder, static_cast<unsigned char>(c));
        while (keys::HasValue(&decoder)) values.push_back(keys::TakeValue(&decoder));
    }
    return values;
}

// Over-long case: pending fills at 32 bytes and later bytes overwrite its last slot, so '~' still
// ends it. FirstParameter reads '1's up to 1111, which is neither a tilde nor a function number,
// giving 224, 255. Then 'x' comes through on its own.
TEST(KeyDecoderTest, TurnsTerminalSequencesIntoKeyboardValues) {
    const struct {
        const char* key;
        std::string input;
        std::vector<int> values;
    } cases[] = {
        {"letter", "a", {'a'}},
        {"Enter", "\r", {13}},
        {"Space", " ", {32}},
        {"lone Esc after a quiet spell", "\x1b|", {27}},
        {"Esc is not taken before the wait ends", "\x1b", {}},
        {"Esc then a letter", "\x1bq", {27, 'q'}},
        {"PgUp", "\x1b[5~", {224, 73}},
        {"PgDn", "\x1b[6~", {224, 81}},
        {"Home CSI H", "\x1b[H", {224, 71}},
        {"Home SS3 H", "\x1bOH", {224, 71}},
        {"Home CSI 1~ (tmux)", "\x1b[1~", {224, 71}},
        {"Home CSI 7~", "\x1b[7~", {224, 71}},
        {"End CSI F", "\x1b[F", {224, 79}},
        {"End SS3 F", "\x1bOF", {224, 79}},
        {"End CSI 4~ (tmux)", "\x1b[4~", {224, 79}},
        {"End CSI 8~", "\x1b[8~", {224, 79}},
        {"Up", "\x1b[A", {224, 72}},
        {"Up SS3", "\x1bOA", {224, 72}},
        {"Down", "\x1b[B", {224, 80}},
        {"Down SS3", "\x1bOB", {224, 80}},
        {"Right", "\x1b[C", {224, 77}},
        {"Left", "\x1b[D", {224, 75}},
        {"Insert", "\x1b[2~", {224, 82}},
        {"Delete", "\x1b[3~", {224, 83}},
        {"Ctrl+Up", "\x1b[1;5A", {224, 72}},
        {"Shift+PgDn", "\x1b[6;2~", {224, 81}},
        {"F1 SS3", "\x1bOP", {0, 59}},
        {"F4 SS3", "\x1bOS", {0, 62}},
        {"F5", "\x1b[15~", {0, 63}},
        {"F10", "\x1b[21~", {0, 68}},
        {"F12", "\x1b[24~", {0, 134}},
        {"unknown sequence", "\x1b[99~", {224, 255}},
        {"unknown final", "\x1b[Z", {224, 255}},
        {"sequence cut short", "\x1b[5|", {224, 255}},
        {"two keys in one read", "\x1b[6~\x1b[5~", {224, 81, 224, 73}},
        {"over-long sequence", "\x1b[" + std::string(60, '1') + "~x", {224, 255, 'x'}},
    };
    for (const auto& c : cases) EXPECT_EQ(Decode(c.input), c.values) << c.key;
}

TEST(KeyDecoderTest, QuietSpellsAddUpAndBytesResetThem) {
    keys::KeyDecoder decoder;
    keys::FeedByte(&decoder, 27);
    // 39 ms is one short of the wait, so the lone Esc stays pending.
    keys::FeedQuiet(&decoder, keys::kEscapeWaitMs - 1);
    EXPECT_FALSE(keys::HasValue(&decoder));
    keys::FeedByte(&decoder, '[');  // the sequence goes on: the wait starts again
    // Without the reset the two spells would add up to 78 ms and settle the sequence as unknown
    // before 'B' arrives.
    keys::FeedQuiet(&decoder, keys::kEscapeWaitMs - 1);
    keys::FeedByte(&decoder, 'B');
    ASSERT_TRUE(keys::HasValue(&decoder));
    EXPECT_EQ(keys::TakeValue(&decoder), 224);
    EXPECT_EQ(keys::TakeValue(&decoder), 80);
    // An empty queue yields -1.
    EXPECT_EQ(keys::TakeValue(&decoder), -1);
}

}  // namespace
