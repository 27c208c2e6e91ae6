#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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

namespace {

// What OpenFile tells of each kind of entry, with one open and one look; a path that cannot be
// opened leaves nothing open and says why.
TEST_F(FindEntryTest, OpenFileTellsWhatOpened) {
    Write("empty", "");
    const struct {
        std::string name;
        bool opens;
        platform::FileProblem problem;
        std::int64_t size;
    } cases[] = {
        {"/alpha.tcl", true, platform::FileProblem::kNone, 10},
        {"/empty", true, platform::FileProblem::kEmpty, 0},
        {"/sub", true, platform::FileProblem::kDirectory, -1},
        {"/pipe", true, platform::FileProblem::kNotRegular, -1},  // without waiting for a writer
        {"/missing", false, platform::FileProblem::kSystem, -1},
        {"/*.tcl", false, platform::FileProblem::kSystem, -1},  // a name, never a pattern
        {"/alpha.tcl/", false, platform::FileProblem::kSystem, -1},
    };
    for (const auto& c : cases) {
        platform::OpenedFile file;
        errno = 0;
        EXPECT_EQ(platform::OpenFile((dir_ + c.name).c_str(), &file), c.opens) << c.name;
        EXPECT_EQ(file.problem, c.problem) << c.name;
        if (c.size >= 0) {
            EXPECT_EQ(file.size, c.size) << c.name;
        }
        if (!c.opens) {
            EXPECT_EQ(file.handle, platform::kInvalidHandle) << c.name;
            EXPECT_NE(errno, 0) << c.name;
        }
        platform::CloseFile(&file);
        EXPECT_EQ(file.handle, platform::kInvalidHandle);
        platform::CloseFile(&file);  // a cleared record is left alone
    }
}

// A read asks for one byte more than the file had: a file that grew fills it, one that shrank
// reads short, and either way the read ends at once.
TEST_F(FindEntryTest, ReadOpenedFileReadsToTheEnd) {
    const std::string path = dir_ + "/alpha.tcl";
    for (const char* now : {"0123456789", "01234", "0123456789ABC"}) {
        Write("alpha.tcl", "0123456789");
        platform::OpenedFile file;
        ASSERT_TRUE(platform::OpenFile(path.c_str(), &file));
        Write("alpha.tcl", now);  // rewritten in place: the open file sees it
        char bytes[16] = {};
        EXPECT_EQ(platform::ReadOpenedFile(&file, bytes, file.size + 1),
                  static_cast<std::int64_t>(std::min<std::size_t>(std::strlen(now), 11)))
            << now;
        EXPECT_EQ(std::string(bytes).substr(0, 5), "01234");
        platform::CloseFile(&file);
    }
    platform::OpenedFile closed;
    char byte;
    EXPECT_EQ(platform::ReadOpenedFile(&closed, &byte, 1), -1);
}

struct WorkerLog {
    int calls[8];
    std::atomic<int> total;
};

void LogWorker(void* context, int worker) {
    WorkerLog* log = static_cast<WorkerLog*>(context);
    ++log->calls[worker];
    ++log->total;
}

// Every worker runs once, worker 0 on the calling thread, and all have returned when RunWorkers
// does; asked for none, one runs.
TEST(RunWorkersTest, EachWorkerRunsOnceAndIsDoneOnReturn) {
    for (int workers : {1, 2, 5, 0}) {
        WorkerLog log = {};
        const int ran = platform::RunWorkers(workers, LogWorker, &log);
        const int expected = workers < 1 ? 1 : workers;
        EXPECT_EQ(ran, expected);
        EXPECT_EQ(log.total.load(), expected);
        for (int i = 0; i < expected; ++i) EXPECT_EQ(log.calls[i], 1) << i;
    }
    EXPECT_GE(platform::OnlineProcessors(), 1);
}

// The workers run at once, on threads of their own: each waits for the other to arrive. Run one
// after the other, the first would wait alone and give up (after 10 s: a guard against hanging,
// not a measure of time).
struct Meeting {
    std::atomic<int> arrived;
    std::atomic<int> met;
};

void MeetTheOther(void* context, int /*worker*/) {
    Meeting* meeting = static_cast<Meeting*>(context);
    ++meeting->arrived;
    for (int waited = 0; meeting->arrived < 2 && waited < 10000; ++waited)
        platform::SleepMilliseconds(1);
    if (meeting->arrived == 2) ++meeting->met;
}

TEST(RunWorkersTest, WorkersRunAtOnce) {
    Meeting meeting = {};
    ASSERT_EQ(platform::RunWorkers(2, MeetTheOther, &meeting), 2);
    EXPECT_EQ(meeting.met.load(), 2);
}

}  // namespace
