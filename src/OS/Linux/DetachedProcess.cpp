#include "OS/Linux/DetachedProcess.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

extern char** environ;

namespace torvane::os {

namespace fs = std::filesystem;

namespace {

// The program's path: as given when it holds a slash, else the first executable of that name on
// "PATH" (the same search the shell would make, made here so the child need not allocate).
std::optional<std::string> resolvedProgram(const std::string& program, const std::string& searchPath) {
    if (program.find('/') != std::string::npos) return program;
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        const auto end = std::min(searchPath.find(':', start), searchPath.size());
        const fs::path candidate = fs::path(searchPath.substr(start, end - start)) / program;
        std::error_code error;
        if (candidate.is_absolute() && fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        start = end + 1;
    }
    return std::nullopt;
}

// The variables this process set for itself, each with the user's own value (none when it was
// unset). The environment is the process's, so this record of it is too.
struct OwnVariables {
    std::mutex mutex;
    std::map<std::string, std::optional<std::string>> usersValues;
};

OwnVariables& ownVariables() {
    static OwnVariables variables;
    return variables;
}

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& overrides) {
    auto& own = ownVariables();
    const std::scoped_lock lock(own.mutex);
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string_view::npos) {
            const std::string name(text.substr(0, equals));
            if (overrides.contains(name) || own.usersValues.contains(name)) continue;
        }
        entries.emplace_back(text);
    }
    for (const auto& [name, value] : own.usersValues) {
        if (value && !overrides.contains(name)) entries.push_back(name + '=' + *value);
    }
    for (const auto& [name, value] : overrides) entries.push_back(name + '=' + value);
    return entries;
}

bool readAll(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const auto got = ::read(fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

void writeAllToPipe(int fd, const void* buffer, std::size_t size) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (size > 0) {
        const auto written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// What the two short-lived stages of a start are handed. Both run in this process's memory (as a
// vfork child does) until the program replaces the second: nothing of this process is copied,
// which for a process of this size costs milliseconds a start and a page fault for each page it
// writes afterwards. So they only read what was built here and call nothing that allocates or
// takes a lock. Their results come back through pipes, as they would from a copy: tools that run
// this process under emulation (valgrind) start them as copies.
struct Launch {
    const char* path;
    char* const* argv;
    char* const* envp;
    const char* folder;
    int input;
    int output;
    int pidWrite;
    int statusWrite;
    void* programStackTop;
};

// Each stage shares this process's memory, and the one that starts it waits until it has left or
// replaced itself with the program; its end is reported as a child's.
constexpr int stageFlags = CLONE_VM | CLONE_VFORK | SIGCHLD;

// The program's stage, between its start and execve: every signal of this process is still blocked.
int becomeProgram(void* argument) {
    const auto& launch = *static_cast<const Launch*>(argument);
    // The handlers go before the mask: a handler of this process must never run here.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &defaultAction, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int input = launch.input >= 0 ? launch.input : ::open("/dev/null", O_RDONLY);
    if (input >= 0 && input != STDIN_FILENO) ::dup2(input, STDIN_FILENO);
    if (launch.output >= 0) {
        ::dup2(launch.output, STDOUT_FILENO);
        // A program read for its answer keeps its complaints out of this program's own output.
        if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, STDERR_FILENO);
    }
    // Nothing of this process's own (sockets, the display connection, files) goes along.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    if (launch.folder) static_cast<void>(::chdir(launch.folder));
    ::execve(launch.path, launch.argv, launch.envp);
    const int error = errno;
    writeAllToPipe(launch.statusWrite, &error, sizeof error);
    ::_exit(127);
}

// The middle stage: a session of its own for the program, which it starts and then leaves, so the
// program is adopted by the system. With CLONE_VFORK it goes on only once the program has replaced
// itself or failed, and this process only once the middle stage has left.
int startProgramAndLeave(void* argument) {
    const auto& launch = *static_cast<const Launch*>(argument);
    ::setsid();
    const pid_t program = ::clone(becomeProgram, launch.programStackTop, stageFlags, argument);
    writeAllToPipe(launch.pidWrite, &program, sizeof program);
    ::_exit(program < 0 ? 1 : 0);
}

// The stages' stacks, in the frame of the start that waits for both: no memory is mapped and
// unmapped for a start (an unmapping interrupts every processor this process's threads ran on). A
// stage needs a few kilobytes at most, for its calls and the loader binding them.
class StageStacks {
public:
    static constexpr std::size_t stackBytes = 32 * 1024;

    // Stacks grow down: each stage is handed the top of its own.
    void* middleTop() { return memory_ + sizeof memory_; }
    void* programTop() { return memory_ + stackBytes; }

private:
    alignas(64) char memory_[2 * stackBytes];
};

}  // namespace

void setOwnEnvironmentVariable(const std::string& name, const std::string& value) {
    auto& own = ownVariables();
    const std::scoped_lock lock(own.mutex);
    if (!own.usersValues.contains(name)) {
        const char* usersValue = std::getenv(name.c_str());
        own.usersValues.emplace(name, usersValue ? std::optional<std::string>(usersValue) : std::nullopt);
    }
    ::setenv(name.c_str(), value.c_str(), 1);
}

std::expected<ProcessID, std::string> startDetachedProcess(const DetachedProcessRequest& request) {
    if (request.arguments.empty() || request.arguments.front().empty()) {
        return std::unexpected(std::string("No program was named."));
    }
    const std::string& program = request.arguments.front();
    const auto environment = environmentWith(request.environment);
    std::string searchPath = "/usr/local/bin:/usr/bin:/bin";
    for (const auto& entry : environment) {
        if (entry.starts_with("PATH=")) searchPath = entry.substr(5);
    }
    const auto path = resolvedProgram(program, searchPath);
    if (!path) return std::unexpected(fmt::format("The program \"{}\" was not found.", program));

    // Everything the stages use is built here: they may not allocate.
    std::vector<char*> argv;
    for (const auto& argument : request.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    std::error_code error;
    const char* folder = request.workingDirectory && fs::is_directory(*request.workingDirectory, error)
                             ? request.workingDirectory->c_str()
                             : nullptr;

    int pidPipe[2];
    int statusPipe[2];
    if (::pipe2(pidPipe, O_CLOEXEC) != 0) return std::unexpected(fmt::format("No pipe: {}.", std::strerror(errno)));
    if (::pipe2(statusPipe, O_CLOEXEC) != 0) {
        ::close(pidPipe[0]);
        ::close(pidPipe[1]);
        return std::unexpected(fmt::format("No pipe: {}.", std::strerror(errno)));
    }
    StageStacks stacks;
    Launch launch{.path = path->c_str(),
                  .argv = argv.data(),
                  .envp = envp.data(),
                  .folder = folder,
                  .input = request.standardInput.value_or(-1),
                  .output = request.standardOutput.value_or(-1),
                  .pidWrite = pidPipe[1],
                  .statusWrite = statusPipe[1],
                  .programStackTop = stacks.programTop()};
    // No handler of this process may run on a stage's stack: every signal waits until both stages
    // are done.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t middle = ::clone(startProgramAndLeave, stacks.middleTop(), stageFlags, &launch);
    const int middleError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(pidPipe[1]);
    ::close(statusPipe[1]);
    std::expected<ProcessID, std::string> result = std::unexpected(std::string("The program could not be started."));
    if (middle < 0) {
        result = std::unexpected(fmt::format("The program could not be started: {}.", std::strerror(middleError)));
    } else {
        while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_t child = -1;
        if (readAll(pidPipe[0], &child, sizeof child) && child > 0) {
            int execError = 0;
            // End of file without an error number: the program runs.
            if (readAll(statusPipe[0], &execError, sizeof execError)) {
                result = std::unexpected(
                    fmt::format("The program \"{}\" could not be started: {}.", program, std::strerror(execError)));
            } else {
                result = static_cast<ProcessID>(child);
            }
        }
    }
    ::close(pidPipe[0]);
    ::close(statusPipe[0]);
    return result;
}

}  // namespace torvane::os
