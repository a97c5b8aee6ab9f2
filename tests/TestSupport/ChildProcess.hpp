#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace torvane::testing {

// The next line from a descriptor (read into `buffered`, which keeps what follows it), or nothing
// when none came within the time or the descriptor ended.
std::optional<std::string> readLineFrom(int fd, std::string& buffered, std::chrono::milliseconds timeout);

// A program a test starts and talks to: its standard input and output are pipes of the test's, and
// it is killed and reaped when the object goes, so no test leaves a process behind.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> arguments;
        // Set in (or added to) the test's own environment.
        std::map<std::string, std::string> environment{};
        // Descriptors the child gets as further numbered descriptors, starting at 3.
        std::vector<int> passedDescriptors{};
        bool pipesStandardInput = true;
        bool pipesStandardOutput = true;
    };

    // Throws std::runtime_error when the program cannot be started.
    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    void writeLine(const std::string& line);
    // Closes the test's end of its standard input: the child reads the end of its input.
    void closeStandardInput();
    // The next line of its output, or nothing when none came within the time or the output ended.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Sends the signal and waits for the end (SIGKILL after the grace time); the exit status.
    int stop(int signal = 15, std::chrono::milliseconds grace = std::chrono::seconds(5));
    bool isRunning();

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
    std::optional<int> status_;
};

}  // namespace torvane::testing
