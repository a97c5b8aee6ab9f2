#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QDBusConnection>

#include <memory>

#include "App/AppShell.hpp"
#include "Features/CommandAPI/CommandLineToolRunner.hpp"
#include "Foundation/ManualClock.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"

namespace torvane::testing {

struct ToolAnswer {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the command-line tool against the program's socket on a thread of its own, as a second
// process would, while `turnUntil` moves the program on until the tool is done (false: it gave up).
inline ToolAnswer runToolWhile(const std::vector<std::string>& arguments, const std::string& socketPath,
                               const std::function<bool(const std::function<bool()>&)>& turnUntil) {
    ToolAnswer answer;
    std::atomic<bool> done = false;
    std::thread tool([&] {
        os::LinuxLocalSockets sockets;
        std::ostringstream out;
        std::ostringstream err;
        answer.status = runCommandLineTool(arguments, "torvane", socketPath, sockets, out, err);
        answer.out = out.str();
        answer.err = err.str();
        done = true;
    });
    EXPECT_TRUE(turnUntil([&] { return done.load(); }));
    tool.join();
    return answer;
}

// The same while the program's event loop turns.
inline ToolAnswer runToolWhileLoopTurns(const std::vector<std::string>& arguments, const std::string& socketPath) {
    return runToolWhile(arguments, socketPath, [](const std::function<bool()>& done) { return processEventsUntil(done); });
}

// Serves the program's event loop while its manual clock moves on in 10 ms steps, as its time
// would pass: what comes in meanwhile (an app activated on the desktop, say) may start or restart a
// wait on that clock.
inline bool processEventsWhileClockRuns(ManualClock& clock, const std::function<bool()>& done) {
    return processEventsUntil([&] {
        if (done()) return true;
        clock.advance(std::chrono::milliseconds(10));
        return false;
    });
}

// The program's shell, launched as the program starts, without a session bus (its bus name is
// "no-bus") or a desktop entry of its own and without taking the termination signals.
inline std::unique_ptr<AppShell> launchShellWithoutBus(const os::ProcessInfo& processInfo, const AppContainerOptions& options) {
    auto shell = std::make_unique<AppShell>(processInfo, AppShellOptions{
        .bus = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "no-bus"),
        .installsDesktopEntry = false,
        .handlesTerminationSignals = false,
    });
    EXPECT_EQ(shell->launch(LaunchArguments{.containerOptions = options}), std::nullopt);
    return shell;
}

// Quits the program as the user would and lets go of its shell and its bus connection.
inline void quitShell(std::unique_ptr<AppShell>& shell) {
    if (shell) shell->requestQuit();
    shell.reset();
    QDBusConnection::disconnectFromBus("no-bus");
}

}  // namespace torvane::testing
