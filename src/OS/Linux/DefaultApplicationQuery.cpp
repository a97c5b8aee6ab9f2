#include "OS/Linux/DefaultApplicationQuery.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

extern char** environ;

namespace torvane::os {

namespace {

// More than any desktop-file name; the rest of a longer answer is not read.
constexpr std::size_t maximumAnswerBytes = 4096;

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

std::optional<std::string> desktopIDOfDefaultApplicationAnswer(std::string_view answer) {
    answer = answer.substr(0, answer.find('\n'));
    while (!answer.empty() && (answer.front() == ' ' || answer.front() == '\t')) answer.remove_prefix(1);
    while (!answer.empty() && (answer.back() == ' ' || answer.back() == '\t' || answer.back() == '\r')) answer.remove_suffix(1);
    constexpr std::string_view extension = ".desktop";
    if (answer.size() <= extension.size() || !answer.ends_with(extension)) return std::nullopt;
    const auto id = answer.substr(0, answer.size() - extension.size());
    const bool plain = std::ranges::all_of(id, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    });
    if (!plain) return std::nullopt;
    return std::string(id);
}

std::optional<std::string> queryDefaultApplication(std::string_view mimeType, const std::string& program,
                                                   std::chrono::milliseconds timeout) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    AnswerPipeEnd reading(ends[0]);
    AnswerPipeEnd writing(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writing.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Its arguments are handed over as they are: no shell sees them.
    std::vector<std::string> arguments{program, "query", "default", std::string(mimeType)};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    writing.reset();
    if (spawned != 0) return std::nullopt;

    std::string answer;
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (answer.size() < maximumAnswerBytes) {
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
        const auto got = ::read(reading.get(), buffer, std::min(sizeof buffer, maximumAnswerBytes - answer.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    reading.reset();
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return desktopIDOfDefaultApplicationAnswer(answer);
}

}  // namespace torvane::os
