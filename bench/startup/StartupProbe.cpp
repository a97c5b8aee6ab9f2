// Times one start of a program, for `bench/startup.sh`:
//
//     torvane_startup_probe [--socket PATH] [--deadline SECONDS] -- PROGRAM ARGUMENTS...
//
// Without a socket: from the start of PROGRAM to its exit (the bare Qt application, which quits at
// once). With one: from the start of PROGRAM to its first answer to `status` on the command socket
// at PATH; the program is then asked to quit (SIGTERM) and waited for. Prints one line:
//     <microseconds> <resident KiB when timed> <peak resident KiB> <CPU microseconds> <minor faults>
// The resident size when timed is read from /proc just after the answer (0 for a program that has
// exited). The CPU time is what all the program's threads ran until then (for a program that
// exits, until its exit): unlike the wall time, it does not grow with what else the machine runs.
// The minor page faults are counted over the same span: on a virtual machine each one can cost
// as much as tens of thousands of instructions, so they are a good part of a start's CPU time.
// Exit status 0 on success, 1 when the program failed or did not answer before the deadline (20 s
// unless given: a program run under valgrind needs minutes).

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Features/CommandAPI/CommandLineToolRunner.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"

namespace {

using Clock = std::chrono::steady_clock;

long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// The time all the threads of a running process have been on a CPU (the scheduler's own count,
// in nanoseconds, of each thread's time).
long long cpuMicroseconds(pid_t pid) {
    long long nanoseconds = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long onCpu = 0;
        if (schedstat >> onCpu) nanoseconds += onCpu;
    }
    return nanoseconds / 1000;
}

// The minor page faults of a running process, all its threads together (the tenth field of its
// /proc stat line, counted after the command name, which may hold spaces and parentheses).
long long minorFaults(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    // After the name: state, parent, group, session, terminal, terminal group, flags, then the
    // minor faults.
    for (int index = 3; index < 10 && fields >> field; ++index) {
    }
    long long faults = 0;
    fields >> faults;
    return faults;
}

// Asks the command socket for the program's status; true once it answers successfully.
bool answersStatus(const std::string& socket, torvane::os::LocalSockets& sockets) {
    std::ostringstream out;
    std::ostringstream err;
    return torvane::runCommandLineTool({"status"}, "torvane_startup_probe", socket, sockets, out, err) ==
           torvane::commandLineExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> socket;
    std::chrono::seconds answerDeadline{20};
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--socket") == 0 && first + 1 < argc) {
            socket = argv[++first];
        } else if (std::strcmp(argv[first], "--deadline") == 0 && first + 1 < argc) {
            char* end = nullptr;
            const long seconds = std::strtol(argv[++first], &end, 10);
            if (end == argv[first] || *end != '\0' || seconds <= 0) {
                std::cerr << "torvane_startup_probe: --deadline takes a positive number of seconds\n";
                return 2;
            }
            answerDeadline = std::chrono::seconds(seconds);
        } else if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        } else {
            std::cerr << "usage: torvane_startup_probe [--socket PATH] [--deadline SECONDS] -- PROGRAM ARGUMENTS...\n";
            return 2;
        }
    }
    if (first >= argc) {
        std::cerr << "torvane_startup_probe: no program given\n";
        return 2;
    }

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        execv(argv[first], argv + first);
        std::perror("execv");
        _exit(127);
    }

    std::optional<Clock::duration> elapsed;
    long resident = 0;
    long long cpu = 0;
    long long faults = 0;
    if (socket) {
        torvane::os::LinuxLocalSockets sockets;
        const auto deadline = start + answerDeadline;
        while (Clock::now() < deadline) {
            if (answersStatus(*socket, sockets)) {
                elapsed = Clock::now() - start;
                resident = residentKiB(child);
                cpu = cpuMicroseconds(child);
                faults = minorFaults(child);
                break;
            }
            if (waitpid(child, nullptr, WNOHANG) == child) {
                std::cerr << "torvane_startup_probe: the program ended before it answered\n";
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        kill(child, SIGTERM);
    }

    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 1;
    }
    if (!socket) {
        elapsed = Clock::now() - start;
        cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1'000'000LL + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
        faults = usage.ru_minflt;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::cerr << "torvane_startup_probe: the program failed\n";
            return 1;
        }
    }
    if (!elapsed) {
        std::cerr << "torvane_startup_probe: no answer within " << answerDeadline.count() << " s\n";
        return 1;
    }
    std::cout << std::chrono::duration_cast<std::chrono::microseconds>(*elapsed).count() << ' ' << resident << ' '
              << usage.ru_maxrss << ' ' << cpu << ' ' << faults << '\n';
    return 0;
}
