// A terminal at the end of a slow link, for the terminal tests: runs a shell command on a
// pseudo-terminal of 80 x 25 and plays the terminal. It answers each cursor query (ESC [ 6 n)
// after REPLY milliseconds with the cell the output so far put the cursor in, or never.
//   slow_terminal REPLY|never TRANSCRIPT COMMAND
// Reads a script on standard input, one step a line:
//   wait TEXT      waits (10 s at most) until TEXT shows in the output after the last wait
//   send BYTES     types the bytes (\e, \r, \n and \\ as in C)
//   sleep MS       lets MS milliseconds pass, answering meanwhile
//   count NAME     prints "NAME N": the cursor queries seen so far
//   end            waits for the command to end and prints "exit N"
// Everything the command wrote goes to TRANSCRIPT.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/terminal_output.h"

namespace {

struct Reply {
    long due;
    std::string bytes;
};

int master = -1;
long replyMs = -1;  // -1: never
std::string output;
std::size_t waitedTo = 0;
int queries = 0;
std::vector<Reply> replies;
terminal_output::CursorTrack track;
pid_t child = -1;
int exitStatus = -1;

long NowMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Takes what the command wrote, follows its cursor and notes the queries in it.
void Take(const char* bytes, std::size_t count) {
    static const char kQuery[] = "\x1b[6n";
    for (std::size_t i = 0; i < count; ++i) {
        output += bytes[i];
        terminal_output::Track(&track, bytes + i, 1, 80, 25, true);
        if (output.size() >= 4 && output.compare(output.size() - 4, 4, kQuery) == 0) {
            ++queries;
            if (replyMs >= 0) {
                char answer[32];
                std::snprintf(answer, sizeof answer, "\x1b[%d;%dR", track.row + 1,
                              track.column + 1);
                replies.push_back({NowMs() + replyMs, answer});
            }
        }
    }
}

// Reads and answers for up to ms milliseconds.
void Run(long ms) {
    long end = NowMs() + ms;
    for (long now = NowMs(); now <= end; now = NowMs()) {
        for (std::size_t i = 0; i < replies.size();) {
            if (replies[i].due > now) {
                ++i;
                continue;
            }
            if (write(master, replies[i].bytes.data(), replies[i].bytes.size()) < 0) break;
            replies.erase(replies.begin() + static_cast<long>(i));
        }
        struct pollfd ready = {master, POLLIN, 0};
        if (poll(&ready, 1, 5) > 0 && (ready.revents & POLLIN)) {
            char chunk[4096];
            ssize_t got = read(master, chunk, sizeof chunk);
            if (got > 0) Take(chunk, static_cast<std::size_t>(got));
        }
        if (exitStatus < 0) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child)
                exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
}

std::string Unescape(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        char c = text[++i];
        bytes += c == 'e' ? '\x1b' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    }
    return bytes;
}

bool Start(const char* command) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    struct winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    const char* name = ptsname(master);
    if (!name) return false;
    std::string slaveName = name;
    child = fork();
    if (child < 0) return false;
    if (child == 0) {
        setsid();
        int slave = open(slaveName.c_str(), O_RDWR);
        if (slave < 0) _exit(126);
        ioctl(slave, TIOCSCTTY, 0);
        ioctl(slave, TIOCSWINSZ, &size);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2) close(slave);
        close(master);
        // The terminal played takes escape sequences as terminals of this kind do, whatever
        // the test runs under.
        setenv("TERM", "xterm", 1);
        execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
        _exit(127);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: slow_terminal REPLY|never TRANSCRIPT COMMAND < script\n");
        return 2;
    }
    replyMs = std::strcmp(argv[1], "never") == 0 ? -1 : std::atol(argv[1]);
    if (!Start(argv[3])) {
        std::perror("slow_terminal");
        return 2;
    }
    int status = 0;
    char line[1024];
    while (status == 0 && std::fgets(line, sizeof line, stdin)) {
        std::string step(line);
        while (!step.empty() && (step.back() == '\n' || step.back() == '\r')) step.pop_back();
        std::string word = step.substr(0, step.find(' '));
        std::string rest = step.size() > word.size() ? step.substr(word.size() + 1) : "";
        if (word == "wait") {
            std::string text = Unescape(rest);
            long deadline = NowMs() + 10000;
            std::size_t at;
            while ((at = output.find(text, waitedTo)) == std::string::npos && NowMs() < deadline)
                Run(10);
            if (at == std::string::npos) {
                std::printf("timed out waiting for: %s\n", rest.c_str());
                status = 1;
            } else {
                waitedTo = at + text.size();
            }
        } else if (word == "send") {
            std::string bytes = Unescape(rest);
            if (write(master, bytes.data(), bytes.size()) < 0) status = 1;
        } else if (word == "sleep") {
            Run(std::atol(rest.c_str()));
        } else if (word == "count") {
            std::printf("%s %d\n", rest.c_str(), queries);
        } else if (word == "end") {
            long deadline = NowMs() + 10000;
            while (exitStatus < 0 && NowMs() < deadline) Run(10);
            Run(50);  // the last bytes
            std::printf("exit %d\n", exitStatus);
        }
        std::fflush(stdout);
    }
    if (exitStatus < 0) kill(child, SIGKILL);
    std::FILE* transcript = std::fopen(argv[2], "wb");
    if (transcript) {
        std::fwrite(output.data(), 1, output.size(), transcript);
        std::fclose(transcript);
    }
    return status;
}
