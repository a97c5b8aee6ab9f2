/*
 * Runs a program directly, without a shell, and collects what it prints through a pipe. The order
 * matters: spawn, close the parent's write end, read, close the read end, then reap the child. The
 * output is handed back only after the child's exit status is known.
 */
#include "OS/Linux/ProgramAnswer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace torvane::os {

namespace {

// Owns one descriptor of the pipe, so early returns close it too. Copying is barred because two
// owners would close the same number twice.
class AnswerPipeEnd {
public:
    explicit AnswerPipeEnd(int fd = -1) : fd_(fd) {}
    ~AnswerPipeEnd() { reset(); }
    AnswerPipeEnd(const AnswerPipeEnd&) = delete;
    AnswerPipeEnd& operator=(const AnswerPipeEnd&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

}  // namespace

std::optional<std::string> programAnswer(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout,
                                         std::size_t maximumBytes) {
    if (arguments.empty() || arguments.front().empty()) return std::nullopt;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    AnswerPipeEnd reading(ends[0]);
    AnswerPipeEnd writing(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The copy made on standard output does not inherit O_CLOEXEC, so it survives the exec while
    // the original pipe ends close in the child.
    posix_spawn_file_actions_adddup2(&actions, writing.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    // These pointers borrow from arguments, which outlives the call; the cast only fits the C
    // signature, as the strings are not modified.
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, arguments.front().c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end open, read would never report the end of the output.
    writing.reset();
    if (spawned != 0) return std::nullopt;

    std::string answer;
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (answer.size() < maximumBytes) {
        // Each pass waits only for what remains: with a timeout of 1000 ms and 300 ms used, poll
        // gets 700.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd ready{reading.get(), POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) {
            timedOut = polled == 0;
            break;
        }
        char buffer[512];
        // The smaller bound keeps the answer within maximumBytes: with 4096 allowed and 4000 held,
        // at most 96 bytes are read.
        const auto got = ::read(reading.get(), buffer, std::min(sizeof buffer, maximumBytes - answer.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    // Closed before the wait, so a child with more to write cannot stay blocked on a full pipe.
    reading.reset();
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return answer;
}

}  // namespace torvane::os
