#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

class FindEntryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/bracko_find_XXXXXX";
        dir_ = mkdtemp(pattern);
        Write("alpha.tcl", "0123456789");
        Write("beta.c", "abc");
        mkdir((dir_ + "/sub").c_str(), 0755);
        mkfifo((dir_ + "/pipe").c_str(), 0644);
    }
    void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

    void Write(const std::string& name, const std::string& content) {
        std::FILE* f = std::fopen((dir_ + "/" + name).c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }

    std::string dir_;
};

TEST_F(FindEntryTest, AnswersExistenceAndSize) {
    const struct {
        std::string path;
        bool found;
        std::int64_t size;
    } cases[] = {
        {dir_ + "/alpha.tcl", true, 10},
        {dir_ + "/sub", true, 0},
        {dir_ + "/sub/", true, 0},
        {dir_ + "/alpha.tcl/", false, -1},
        {dir_ + "/pipe", true, 0},
        {dir_ + "/missing", false, -1},
        {dir_ + "/*.tcl", true, 10},
        {dir_ + "/b?ta.c", true, 3},
        {dir_ + "/*.py", false, -1},
        {dir_ + "/s*", true, 0},
        {dir_ + "/nope/*.tcl", false, -1},
        {"/", true, 0},
        {"", false, -1},
    };
    for (const auto& c : cases) {
        std::int64_t size = -1;
        EXPECT_EQ(platform::FindEntry(c.path.c_str(), &size), c.found) << c.path;
        EXPECT_EQ(size, c.size) << c.path;
    }
    EXPECT_FALSE(platform::FindEntry(nullptr, nullptr));
}

TEST_F(FindEntryTest, FindsPathsLongerThanTheSystemLimit) {
    std::string path = dir_;
    std::string relative = ".";
    while (relative.size() < static_cast<std::size_t>(platform::PathLimit()) + 100)
        relative += "/sub/..";
    relative += "/alpha.tcl";
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    std::int64_t size = 0;
    EXPECT_TRUE(platform::FindEntry(relative.c_str(), &size));
    EXPECT_EQ(size, 10);
    EXPECT_FALSE(platform::FindEntry((relative + "x").c_str(), &size));
    ASSERT_EQ(chdir("/"), 0);
}

TEST_F(FindEntryTest, MapsRegularFilesWithAZeroAfterThem) {
    const long page = sysconf(_SC_PAGESIZE);
    // A file that fills its last page has no slack after it: the zero must still be there.
    for (std::size_t size :
         {std::size_t{1}, static_cast<std::size_t>(page), static_cast<std::size_t>(2 * page + 7)}) {
        std::string content(size, 'x');
        content.back() = ']';
        Write("mapped", content);
        platform::MappedFile file;
        ASSERT_TRUE(platform::MapFile((dir_ + "/mapped").c_str(), &file)) << size;
        EXPECT_EQ(file.size, static_cast<std::int64_t>(size));
        EXPECT_EQ(std::string(file.bytes, size), content);
        EXPECT_EQ(file.bytes[size], 0) << size;
        platform::UnmapFile(&file);
        EXPECT_EQ(file.bytes, nullptr);
        platform::UnmapFile(&file);  // a cleared record is left alone
    }
    Write("empty", "");
    for (const char* name : {"/empty", "/sub", "/pipe", "/missing", "/*.tcl"}) {
        platform::MappedFile file;
        EXPECT_FALSE(platform::MapFile((dir_ + name).c_str(), &file)) << name;
        EXPECT_EQ(file.bytes, nullptr) << name;
    }
}

// A mapped file cut short under its reader: the bytes past its new end read as zeros instead of
// ending the process with SIGBUS, and the change is told; a file that only grows is told too.
TEST_F(FindEntryTest, AMappedFileCutShortReadsAsZerosAndTellsItChanged) {
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t size = static_cast<std::size_t>(5 * page + 3);
    Write("cut", std::string(size, '['));
    const std::string path = dir_ + "/cut";
    platform::MappedFile file;
    ASSERT_TRUE(platform::MapFile(path.c_str(), &file));
    EXPECT_FALSE(platform::MappedFileChanged(&file));
    ASSERT_EQ(truncate(path.c_str(), page + 1), 0);
    std::size_t zeros = 0;
    for (std::size_t i = 0; i <= size; ++i) zeros += file.bytes[i] == 0;
    EXPECT_EQ(zeros, size - page - 1 + 1);  // past the new end, and the one after the old end
    EXPECT_TRUE(platform::MappedFileChanged(&file));
    platform::UnmapFile(&file);

    // The rest of the file's last page shows what the file grows into there; the text still
    // ends inside the mapping.
    Write("grown", "[]");
    ASSERT_TRUE(platform::MapFile((dir_ + "/grown").c_str(), &file));
    std::FILE* f = std::fopen((dir_ + "/grown").c_str(), "ab");
    std::fputs(std::string(3 * page, '{').c_str(), f);
    std::fclose(f);
    EXPECT_TRUE(platform::MappedFileChanged(&file));
    EXPECT_LT(strnlen(file.bytes, static_cast<std::size_t>(file.length)),
              static_cast<std::size_t>(file.length));
    platform::UnmapFile(&file);
}

volatile sig_atomic_t busErrorsSeen = 0;
void CountBusError(int) {
    busErrorsSeen = busErrorsSeen + 1;
}

// A SIGBUS that is no fault in a mapped file goes to the action there was before, while a file
// is mapped, and that action is back once no file is.
TEST_F(FindEntryTest, OtherBusErrorsKeepTheirOwnAction) {
    struct sigaction own = {}, old = {}, now = {};
    own.sa_handler = CountBusError;
    sigemptyset(&own.sa_mask);
    ASSERT_EQ(sigaction(SIGBUS, &own, &old), 0);
    busErrorsSeen = 0;
    platform::MappedFile file;
    ASSERT_TRUE(platform::MapFile((dir_ + "/alpha.tcl").c_str(), &file));
    raise(SIGBUS);
    EXPECT_EQ(busErrorsSeen, 1);
    platform::UnmapFile(&file);
    ASSERT_EQ(sigaction(SIGBUS, &old, &now), 0);
    EXPECT_EQ(now.sa_handler, CountBusError);
}

}  // namespace
