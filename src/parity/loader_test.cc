#include "parity/loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/fake_platform.h"

namespace {

class LoadFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fake::Reset();
        char pattern[] = "/tmp/bracko_loader_XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

    std::string Write(const std::string& name, const std::string& content) {
        std::string path = dir_ + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
        return path;
    }

    std::string dir_;
};

TEST_F(LoadFileTest, LoadsWholeFileEndedByZero) {
    std::string path = Write("a.tcl", std::string("ab\0cd", 5));
    char* buffer = nullptr;
    ASSERT_EQ(LoadFile(path.c_str(), &buffer, 0, "rb", 0), 5);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(buffer, 6), std::string("ab\0cd\0", 6));
    std::free(buffer);
}

TEST_F(LoadFileTest, CapLimitsTheRead) {
    std::string path = Write("hundred", std::string(100, 'x'));
    char* buffer = nullptr;
    ASSERT_EQ(LoadFile(path.c_str(), &buffer, 10, "rb", 0), 10);
    EXPECT_EQ(std::string(buffer), std::string(10, 'x'));
    std::free(buffer);
}

TEST_F(LoadFileTest, NothingToLoad) {
    std::string empty = Write("empty", "");
    fake::state.entries["/huge/4GiB+100"] = 4294967296LL + 100;  // low 32 bits: 100
    fake::state.entries["/huge/2GiB+1"] = 2147483649LL;
    for (const char* path :
         {"", empty.c_str(), dir_.c_str(), "/no/such/file", "/huge/4GiB+100", "/huge/2GiB+1"}) {
        char* buffer = nullptr;
        EXPECT_LE(LoadFile(path, &buffer, 0, "rb", 0), 0) << path;
        EXPECT_EQ(buffer, nullptr) << path;
    }
    char* buffer = nullptr;
    EXPECT_EQ(LoadFile(nullptr, &buffer, 0, "rb", 0), 0);
}

TEST_F(LoadFileTest, PathOverTheLimitIsRefusedNotCut) {
    std::string shortName = Write("abc", "[");
    fake::state.pathLimit = static_cast<int>(shortName.size()) + 1;  // just fits
    char* buffer = nullptr;
    ASSERT_EQ(LoadFile(shortName.c_str(), &buffer, 0, "rb", 0), 1);
    std::free(buffer);
    buffer = nullptr;
    // Cut to the limit this path would name the file above.
    std::string longer = shortName + "defgh";
    EXPECT_EQ(LoadFile(longer.c_str(), &buffer, 0, "rb", 0), 0);
    EXPECT_EQ(buffer, nullptr);
}

TEST_F(LoadFileTest, OpenAttemptsWaitASecondAfterEachFailure) {
    fake::state.entries["/listed/but/unopenable"] = 50;
    const struct {
        int attempts;
        std::size_t waits;
    } cases[] = {{0, 0}, {-4, 0}, {3, 3}, {500, 100}};
    for (const auto& c : cases) {
        fake::state.sleeps.clear();
        char* buffer = nullptr;
        EXPECT_EQ(LoadFile("/listed/but/unopenable", &buffer, 0, "rb", c.attempts), 0);
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(fake::state.sleeps.size(), c.waits) << c.attempts << " attempts";
        for (unsigned ms : fake::state.sleeps) EXPECT_EQ(ms, 1000u);
    }
}

TEST_F(LoadFileTest, CallersBufferIsNeverReleased) {
    // A directory that claims a size opens but reads nothing.
    fake::state.entries[dir_] = 10;
    char mine[16] = "untouched";
    char* buffer = mine;
    EXPECT_EQ(LoadFile(dir_.c_str(), &buffer, 0, "rb", 0), 0);
    EXPECT_EQ(buffer, mine);

    char* allocated = nullptr;
    EXPECT_EQ(LoadFile(dir_.c_str(), &allocated, 0, "rb", 0), 0);
    EXPECT_EQ(allocated, nullptr);

    std::string path = Write("b", "xyz");
    buffer = mine;
    EXPECT_EQ(LoadFile(path.c_str(), &buffer, 0, "rb", 0), 3);
    EXPECT_EQ(std::string(mine, 3), "xyz");
}

// A file of mapFrom bytes or more is mapped when the system can, a smaller one read; either way
// nothing stays open once the text is given back.
TEST_F(LoadFileTest, LoadTextMapsOrReadsTheWholeFileAndGivesItBack) {
    const std::string content("[a\r\n\0b]", 7);
    const std::string path = Write("t.tcl", content);
    const struct {
        bool mapFails;
        std::int64_t mapFrom;
        int mapped;
    } cases[] = {{false, 7, 1}, {true, 7, 0}, {false, 8, 0}, {false, kMapFrom, 0}};
    for (const auto& c : cases) {
        fake::state.mapFails = c.mapFails;
        LoadedText loaded;
        ASSERT_EQ(LoadText(path.c_str(), &loaded, c.mapFrom), 7) << c.mapFrom;
        EXPECT_EQ(std::string(loaded.text, 8), content + '\0');
        EXPECT_EQ(fake::state.mappedFiles, c.mapped) << c.mapFrom;
        EXPECT_EQ(fake::state.openFiles, 0) << c.mapFrom;  // a mapping holds its own
        ReleaseText(&loaded);
        EXPECT_EQ(loaded.text, nullptr);
        EXPECT_EQ(fake::state.mappedFiles, 0);
    }
}

// The vector scans read aligned blocks of 64 bytes, from the one at or below the text's start to
// the one that holds its ending zero: a text read into memory starts on a block boundary (no
// byte before it is read) and has zeros after it to the end of that last block.
TEST_F(LoadFileTest, ATextReadRunsInWholeAlignedBlocks) {
    for (std::size_t size : {1, 62, 63, 64, 65, 1000}) {
        const std::string path = Write("blocks.tcl", std::string(size, '['));
        LoadedText loaded;
        ASSERT_EQ(LoadText(path.c_str(), &loaded, kMapFrom), static_cast<int>(size));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(loaded.text) % 64, 0u) << size;
        const std::uintptr_t zero = reinterpret_cast<std::uintptr_t>(loaded.text) + size;
        const std::uintptr_t end = (zero + 64) & ~std::uintptr_t{63};  // the zero's block included
        for (std::uintptr_t at = zero; at < end; ++at)
            ASSERT_EQ(*reinterpret_cast<const char*>(at), 0) << size << " " << at - zero;
        ReleaseText(&loaded);
    }
}

// A file whose size was looked up as one thing and read as another changed in between: fewer
// bytes (it shrank, and the text ends early) or more (it grew).
TEST_F(LoadFileTest, LoadTextTellsAFileThatChangedWhileItWasRead) {
    const std::string path = Write("t.tcl", "[a]\n{");
    fake::state.mapFails = true;
    for (std::int64_t lookedUp : {5, 9, 3}) {
        fake::state.entries[path] = lookedUp;
        LoadedText loaded;
        ASSERT_EQ(LoadText(path.c_str(), &loaded), lookedUp);
        EXPECT_EQ(TextChanged(&loaded), lookedUp != 5) << lookedUp;
        EXPECT_EQ(std::string(loaded.text), std::string("[a]\n{").substr(0, lookedUp));
        ReleaseText(&loaded);
    }
    // Mapped, the platform tells.
    fake::state.entries.erase(path);
    fake::state.mapFails = false;
    for (bool changes : {false, true}) {
        fake::state.mappedFilesChange = changes;
        LoadedText loaded;
        ASSERT_EQ(LoadText(path.c_str(), &loaded, 1), 5);
        EXPECT_EQ(fake::state.mappedFiles, 1);
        EXPECT_EQ(TextChanged(&loaded), changes);
        ReleaseText(&loaded);
        EXPECT_FALSE(TextChanged(&loaded));
    }
}

TEST_F(LoadFileTest, LoadTextFindsNothingWhereLoadFileDoes) {
    std::string empty = Write("empty", "");
    fake::state.entries["/huge/2GiB+1"] = 2147483649LL;
    fake::state.entries["/listed/but/unopenable"] = 50;
    std::string longer = Write("abc", "[") + "defgh";
    fake::state.pathLimit = static_cast<int>(longer.size()) - 1;
    for (const char* path : {"", empty.c_str(), dir_.c_str(), "/no/such/file", "/huge/2GiB+1",
                             "/listed/but/unopenable", longer.c_str()}) {
        LoadedText loaded;
        EXPECT_LE(LoadText(path, &loaded), 0) << path;
        EXPECT_EQ(loaded.text, nullptr) << path;
        EXPECT_EQ(fake::state.mappedFiles, 0) << path;
        EXPECT_EQ(fake::state.openFiles, 0) << path;
    }
    EXPECT_EQ(LoadText(nullptr, nullptr), 0);
}

TEST_F(LoadFileTest, EveryFailureHasAReason) {
    const std::string empty = Write("empty", "");
    const std::string text = Write("text", "[");
    const std::string pattern = dir_ + "/te?t";
    fake::state.systemText = "Access is denied.\r\n";  // the system's text ends its line
    const std::string missing = dir_ + "/gone";
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir_, "Is a directory"},
        {empty, "File is empty"},
        {"/dev/null", "Not a regular file"},
        {pattern, "A name with wildcards cannot be analysed; give the file's own name"},
        {missing, "Access is denied."},
        {text + std::string(4096, 'x'), "File name too long"},
        {text, "Cannot be read"},  // nothing stands in the way: a read failed
    };
    for (const auto& c : cases) {
        char reason[80];
        DescribeLoadFailure(c.path.c_str(), reason, sizeof reason);
        EXPECT_STREQ(reason, c.reason) << c.path;
    }
    char small[8];
    DescribeLoadFailure(dir_.c_str(), small, sizeof small);
    EXPECT_STREQ(small, "Is a di");
}

TEST(LooksLikeUtf16Test, ByteOrderMarksAndZeroBytesInEveryPair) {
    const struct {
        std::string bytes;
        bool utf16;
    } cases[] = {
        {"\xFF\xFE", true},                                     // little-endian mark
        {"\xFE\xFF", true},                                     // big-endian mark
        {std::string("p\0r\0o\0c\0", 8), true},                 // little-endian text
        {std::string("\0p\0r\0o\0c", 8), true},                 // big-endian text
        {std::string("p\0r\0o\0c\0 \0{\0\0\0\n\0", 16), true},  // a NUL character too
        {std::string("p\0r\0o\0", 6), false},                   // too short to tell
        {std::string("\0\0\0\0\0\0\0\0", 8), false},            // all zero
        {std::string("proc {\0}\n", 9), false},                 // a zero byte in text
        {"plain text, no zero byte", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LooksLikeUtf16(c.bytes.data(), static_cast<int>(c.bytes.size())), c.utf16)
            << testing::PrintToString(c.bytes);
    EXPECT_FALSE(LooksLikeUtf16(nullptr, 0));
}

TEST(ReplaceCharTest, ReplacesEveryOccurrence) {
    char path[] = "a/b/c";
    ReplaceChar(path, '/', '\\');
    EXPECT_STREQ(path, "a\\b\\c");
    char empty[] = "";
    ReplaceChar(empty, 0, 'x');
    EXPECT_STREQ(empty, "");
    ReplaceChar(nullptr, 'a', 'b');
}

TEST(FileSizeOfTest, FullSizeAndZeroForNothing) {
    fake::Reset();
    fake::state.entries["big"] = 4294967396LL;
    EXPECT_EQ(FileSizeOf("big"), 4294967396LL);
    EXPECT_EQ(FileSizeOf("/no/such/file"), 0);
    EXPECT_EQ(FileExists("big"), 1);
    EXPECT_EQ(FileExists("/no/such/file"), 0);
}

class StandardInputTest : public ::testing::Test {
  protected:
    void SetUp() override { fake::Reset(); }
};

TEST_F(StandardInputTest, ReadsEveryByteToTheEndWithAZeroAfter) {
    // Over the first block's 64 KiB, in uneven pieces, zero bytes and CR LF kept as they come.
    std::string bytes;
    for (int i = 0; i < 150000; ++i) bytes += static_cast<char>("a\r\n\0{"[i % 5]);
    fake::state.input = bytes;
    fake::state.inputChunk = 4093;
    LoadedText loaded;
    char reason[64];
    ASSERT_EQ(LoadStandardInput(&loaded, reason, sizeof reason), 150000);
    ASSERT_NE(loaded.text, nullptr);
    EXPECT_EQ(std::string(loaded.text, 150001), bytes + std::string(1, '\0'));
    // In whole aligned blocks of 64 bytes for the vector scans, as a file read is.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(loaded.text) % 64, 0u);
    for (std::size_t i = 150000; i < (150000 + 64) / 64 * 64; ++i) ASSERT_EQ(loaded.text[i], 0);
    EXPECT_FALSE(TextChanged(&loaded));
    ReleaseText(&loaded);
    EXPECT_EQ(loaded.text, nullptr);
}

TEST_F(StandardInputTest, TellsNothingTooMuchAndAFailedRead) {
    LoadedText loaded;
    char reason[64];
    EXPECT_EQ(LoadStandardInput(&loaded, reason, sizeof reason), 0);
    EXPECT_EQ(loaded.text, nullptr);

    fake::state.input = std::string(100, 'x');
    EXPECT_EQ(LoadStandardInput(&loaded, reason, sizeof reason, 100), 100);
    ReleaseText(&loaded);
    fake::state.inputRead = 0;
    EXPECT_EQ(LoadStandardInput(&loaded, reason, sizeof reason, 99), -1);
    EXPECT_EQ(loaded.text, nullptr);

    fake::state.inputRead = 0;
    fake::state.inputFails = true;
    fake::state.systemText = "Input/output error";
    EXPECT_EQ(LoadStandardInput(&loaded, reason, sizeof reason), -2);
    EXPECT_STREQ(reason, "Input/output error");
    EXPECT_EQ(loaded.text, nullptr);
}

}  // namespace
