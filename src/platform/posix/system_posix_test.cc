/*
 * Tests the POSIX platform calls by pointing standard output or standard error at a temporary file
 * with Redirect, then comparing what landed there. WriteBytes must write after the text the stream
 * still buffers and keep every byte. Reserved handles must fail with EBADF, whose text must match
 * strerror. ShowNotice must put the caption and the body on separate lines.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

// Sends a descriptor to a temporary file while it lives.
class Redirect {
  public:
    // Flushing before the swap sends earlier buffered text to the old destination. The original
    // descriptor stays in saved_ for the destructor to put back.
    explicit Redirect(int fd) : fd_(fd), file_(std::tmpfile()) {
        std::fflush(stdout);
        saved_ = dup(fd);
        dup2(fileno(file_), fd);
    }
    ~Redirect() {
        std::fflush(stdout);
        dup2(saved_, fd_);
        close(saved_);
        std::fclose(file_);
    }
    std::string Text() {
        std::fflush(stdout);
        std::string text(4096, 0);
        // pread from offset 0 reads what was written no matter where the writes left the file
        // position. It reads at most 4096 bytes, and a failed read gives an empty string.
        ssize_t length = pread(fileno(file_), &text[0], text.size(), 0);
        text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        return text;
    }

  private:
    int fd_;
    std::FILE* file_;
    int saved_;
};

TEST(WriteBytesTest, WritesUnchangedAfterWhatTheStreamHolds) {
    Redirect out(STDOUT_FILENO);
    std::printf("buffered ");
    EXPECT_TRUE(platform::WriteBytes(platform::StandardOutput(), "direct\r\n\x00\xff", 10));
    EXPECT_TRUE(platform::WriteBytes(STDOUT_FILENO, "", 0));
    // 19 is the 9 bytes of "buffered " plus the 10 written. The count, not a terminator, sets the
    // length, so the NUL and 0xff stay, and the zero-count write adds nothing.
    EXPECT_EQ(out.Text(), std::string("buffered direct\r\n\x00\xff", 19));
}

TEST(WriteBytesTest, ReservedHandlesFailWithTheirErrorAndItsText) {
    for (platform::Handle handle : {platform::kNoHandle, platform::kInvalidHandle}) {
        errno = 0;
        EXPECT_FALSE(platform::WriteBytes(handle, "x", 1));
        EXPECT_EQ(platform::LastErrorCode(), static_cast<std::uint32_t>(EBADF));
    }
    EXPECT_FALSE(platform::AllocateConsole());
    char* text = platform::SystemErrorText(EBADF);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, std::strerror(EBADF));
    platform::ReleaseSystemErrorText(text);
}

TEST(ShowNoticeTest, CaptionAndBodyGoToStandardErrorAsOneNotice) {
    Redirect err(STDERR_FILENO);
    platform::ShowNotice("Bad file descriptor",
                         "SafeWriteFile: Console not open: (GetLastError: 9)");
    // An empty caption adds no separating newline, so only the body and its newline appear.
    platform::ShowNotice("", "body alone");
    EXPECT_EQ(err.Text(),
              "Bad file descriptor\nSafeWriteFile: Console not open: (GetLastError: 9)\n"
              "body alone\n");
}

}  // namespace
