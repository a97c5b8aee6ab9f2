#include "OS/Linux/DetachedProcess.hpp"

#include <fcntl.h>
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

// Runs in the started program's process between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeProgram(const char* path, char* const* argv, char* const* envp, const char* folder,
                                int statusWrite, int input) {
    sigset_t all;
    sigemptyset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &defaultAction, nullptr);
    const int null = input >= 0 ? input : ::open("/dev/null", O_RDONLY);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        if (null != STDIN_FILENO) ::close(null);
    }
    // Nothing of this process's own (sockets, the display connection, files) goes along.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    if (folder) static_cast<void>(::chdir(folder));
    ::execve(path, argv, envp);
    const int error = errno;
    writeAllToPipe(statusWrite, &error, sizeof error);
    ::_exit(127);
}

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

    // Everything the child uses is built here: after fork it may not allocate.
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
    const pid_t middle = ::fork();
    if (middle == 0) {
        // The middle process only starts the program and leaves, so the program is adopted.
        ::setsid();
        const pid_t child = ::fork();
        if (child == 0) {
            becomeProgram(path->c_str(), argv.data(), envp.data(), folder, statusPipe[1], request.standardInput.value_or(-1));
        }
        writeAllToPipe(pidPipe[1], &child, sizeof child);
        ::_exit(child < 0 ? 1 : 0);
    }
    ::close(pidPipe[1]);
    ::close(statusPipe[1]);
    std::expected<ProcessID, std::string> result = std::unexpected(std::string("The program could not be started."));
    pid_t child = -1;
    if (middle < 0) {
        result = std::unexpected(fmt::format("The program could not be started: {}.", std::strerror(errno)));
    } else {
        while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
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
