// A fixture app of the regression harness: one of "Blank Safari", "Blank Messages", "Blank Mail"
// and "Blank Calendar", chosen by its one argument ("safari", "messages", "mail", "calendar").
// It opens and arranges plain X windows as the harness's prepare request asks and answers the
// fixture protocol (version 3) on its socket in the user's runtime folder, with snapshots of its
// windows, its focus and its activation events as the X server shows them.
//
// It prints "ready <pid>" once it listens, and ends on SIGTERM or SIGINT (its socket removed), and,
// when the harness started it (TORVANE_FIXTURE_ENDS_WITH_INPUT=1), once its standard input ends.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Features/Regression/FixtureAppServer.hpp"
#include "Features/Regression/FixtureAppSession.hpp"
#include "Features/Regression/FixtureIPCSocketClient.hpp"
#include "Settings/RawValueEnum.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/Linux/LinuxProcessInfo.hpp"
#include "X11FixtureWindows.hpp"

namespace {

using namespace torvane;

int wakePipe[2] = {-1, -1};
volatile sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
    const char byte = 's';
    [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
}

std::uint64_t monotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ULL + static_cast<std::uint64_t>(now.tv_nsec);
}

std::optional<FixtureIPCAppIdentity> identityNamed(std::string_view name) {
    for (const auto identity : allCases<FixtureIPCAppIdentity>()) {
        if (rawValue(identity) == name) return identity;
    }
    return std::nullopt;
}

// The variable the harness sets when it hands the app the read end of its pipe as standard input.
constexpr const char* launcherPipeVariable = "TORVANE_FIXTURE_ENDS_WITH_INPUT";

bool endsWithStandardInput() {
    const char* value = std::getenv(launcherPipeVariable);
    return value != nullptr && std::string_view(value) == "1";
}

// Whether the pipe from the harness has ended, once poll says it can be read: nothing is ever
// written to it, so a read that gives no bytes (or fails) means its writer is gone.
bool launcherEnded() {
    char bytes[64];
    const auto count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    return count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN);
}

// The /tmp fallback is made owner-only before anything is bound in it; a folder of another user
// there is refused.
bool prepareSocketFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat status{};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) return false;
    return (status.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto identity = argc == 2 ? identityNamed(argv[1]) : std::nullopt;
    if (!identity) {
        std::fprintf(stderr, "usage: torvane-fixture-app safari|messages|mail|calendar\n");
        return 64;
    }
    auto windows = fixture::X11FixtureWindows::open(*identity);
    if (!windows) {
        std::fprintf(stderr, "torvane-fixture-app: cannot open the display\n");
        return 2;
    }
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return 2;
    struct sigaction action{};
    action.sa_handler = requestStop;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    os::LinuxProcessInfo processInfo;
    os::LinuxLocalSockets sockets;
    const auto folder = FixtureIPCSocket::socketFolder(processInfo, sockets.currentUserID());
    if (!prepareSocketFolder(folder)) {
        std::fprintf(stderr, "torvane-fixture-app: the socket folder %s cannot be used\n", folder.c_str());
        return 2;
    }
    const auto path = FixtureIPCSocket::fixtureSocketPath(folder, fixtureBundleIdentifier(*identity));
    auto listening = sockets.listen(path, 8);
    if (!listening) {
        std::fprintf(stderr, "torvane-fixture-app: cannot listen at %s\n", path.c_str());
        return 2;
    }
    std::unique_ptr<os::LocalListener> listener = std::move(*listening);

    FixtureAppSession session(*identity, *windows, monotonicNanoseconds);
    session.observe();

    // Connections are read on threads of their own and answered here, on the thread that owns the
    // display connection.
    FixtureAppServer server(*listener, sockets.currentUserID(), [] {
        const char byte = 'c';
        [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
    }, FixtureAppServer::Limits{});
    server.start();

    // Each look at the state reads replies from the server and may queue the next change of focus
    // behind them: looked at until no change is left, so no activation goes unseen.
    const auto observeFocusChanges = [&] {
        while (windows->dispatchEvents()) session.observe();
    };

    // Started by the harness, the app ends with it: its standard input is a pipe whose other end
    // only the harness holds, which the system closes however the harness ends.
    const bool watchesLauncher = endsWithStandardInput();

    std::cout << "ready " << ::getpid() << std::endl;
    int status = 0;
    while (!stopRequested) {
        pollfd descriptors[3] = {{windows->fileDescriptor(), POLLIN, 0},
                                 {wakePipe[0], POLLIN, 0},
                                 {watchesLauncher ? STDIN_FILENO : -1, POLLIN, 0}};
        ::poll(descriptors, 3, -1);
        if (watchesLauncher && (descriptors[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && launcherEnded()) break;
        observeFocusChanges();
        if (windows->hasConnectionError()) {
            status = 3;
            break;
        }
        char drained[64];
        while (::read(wakePipe[0], drained, sizeof drained) > 0) {
        }
        server.answerWaiting([&](std::string_view request) { return session.answer(request); });
        // An answer reads the server's state, and events that arrived meanwhile wait in the
        // connection's queue, where the poll above would not see them.
        observeFocusChanges();
    }
    server.stop();
    return status;
}
