/*
 * Starts a program with pipes on its standard input and output, exchanges lines with it and makes
 * sure it is reaped. The constructor prepares pipes, environment and arguments, spawns the child
 * and keeps the parent's pipe ends. Reading goes through a buffer that outlives the call, since
 * one read can bring more than a line. The wait status is stored once, by isRunning or stop, and
 * from then on the process id is not signalled or waited for again.
 */
#include "TestSupport/ChildProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace torvane::testing {

ChildProcess::ChildProcess(const Options& options) {
    int inputPipe[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    // Close-on-exec keeps the parent's ends out of the child. If the child inherited the write end
    // of its own input, it would not see the end of that input after closeStandardInput.
    if (options.pipesStandardInput && ::pipe2(inputPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (options.pipesStandardOutput && ::pipe2(outputPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.pipesStandardInput) posix_spawn_file_actions_adddup2(&actions, inputPipe[0], STDIN_FILENO);
    if (options.pipesStandardOutput) posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
    for (std::size_t i = 0; i < options.passedDescriptors.size(); ++i) {
        // The position in the list decides the number: the first descriptor becomes 3 in the
        // child, the second 4. The copy made by dup2 does not carry the close-on-exec flag, so it
        // stays open in the program.
        posix_spawn_file_actions_adddup2(&actions, options.passedDescriptors[i], static_cast<int>(3 + i));
    }

    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text(*entry);
        const auto name = text.substr(0, text.find('='));
        // Inherited entries that the options set are left out here and added below, so a name does
        // not appear twice with two values.
        if (!options.environment.contains(name)) environment.push_back(text);
    }
    for (const auto& [name, value] : options.environment) environment.push_back(name + '=' + value);
    // The pointers refer into the strings of `environment`, so they are taken once that vector is
    // complete; a later push_back could move the strings. Both pointer lists end with a null, as
    // the spawn call requires.
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = options.arguments;
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The program is looked up through PATH when its name has no slash. The call returns the error
    // number itself, which is why strerror gets `result` and not errno.
    const int result = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (options.pipesStandardInput) ::close(inputPipe[0]);
    // The parent must give up its copy of the write end, or reading would not report the end of
    // output once the child is gone.
    if (options.pipesStandardOutput) ::close(outputPipe[1]);
    input_ = inputPipe[1];
    output_ = outputPipe[0];
    // A constructor that throws gets no destructor call, so the parent's ends are closed here.
    if (result != 0) {
        if (input_ >= 0) ::close(input_);
        if (output_ >= 0) ::close(output_);
        throw std::runtime_error("cannot start " + options.arguments.front() + ": " + std::strerror(result));
    }
}

ChildProcess::~ChildProcess() {
    // With no grace time, stop goes on to a blocking wait if the child has not ended yet, so the
    // child is reaped before the pipes close.
    stop(SIGKILL, std::chrono::milliseconds(0));
    if (input_ >= 0) ::close(input_);
    if (output_ >= 0) ::close(output_);
}

void ChildProcess::writeLine(const std::string& line) {
    const std::string text = line + '\n';
    std::size_t written = 0;
    while (written < text.size()) {
        // A pipe may take part of the text, so the rest is sent in further rounds. An error ends
        // the call without a report to the caller.
        const auto count = ::write(input_, text.data() + written, text.size() - written);
        if (count <= 0) return;
        written += static_cast<std::size_t>(count);
    }
}

void ChildProcess::closeStandardInput() {
    if (input_ >= 0) ::close(input_);
    // Resetting to -1 keeps the destructor from closing the number again, which might by then
    // belong to another file.
    input_ = -1;
}

std::optional<std::string> readLineFrom(int fd, std::string& buffered, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // The buffer is searched before reading, because an earlier read may have left whole
        // lines. From "a\nb" the call returns "a" and keeps "b" for the next one.
        if (const auto end = buffered.find('\n'); end != std::string::npos) {
            std::string line = buffered.substr(0, end);
            buffered.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd descriptor{fd, POLLIN, 0};
        if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const auto count = ::read(fd, buffer, sizeof buffer);
        // At the end of the data, text without a final newline is not returned; it stays in
        // `buffered`.
        if (count <= 0) return std::nullopt;
        buffered.append(buffer, static_cast<std::size_t>(count));
    }
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    return readLineFrom(output_, buffered_, timeout);
}

bool ChildProcess::isRunning() {
    if (status_ || pid_ <= 0) return false;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child runs. Its own id comes back once, when it is
    // reaped, so the status must be saved at that moment.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

int ChildProcess::stop(int signal, std::chrono::milliseconds grace) {
    // This check comes first because isRunning also returns false for a process that was not
    // started, and then there is no status to return.
    if (pid_ <= 0) return -1;
    if (!isRunning()) return *status_;
    ::kill(pid_, signal);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (isRunning()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            status_ = status;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The value is encoded as waitpid delivers it; WIFEXITED and WEXITSTATUS take it apart.
    return *status_;
}

}  // namespace torvane::testing
