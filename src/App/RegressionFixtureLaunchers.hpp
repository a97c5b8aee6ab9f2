#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Features/Regression/FixtureAppSession.hpp"
#include "Features/Regression/HostedFixtureWindows.hpp"
#include "Features/Regression/RegressionFixtureLaunching.hpp"
#include "Foundation/Subscription.hpp"
#include "OS/Linux/XdgApplicationIndex.hpp"
#include "OS/Simulated/SimulatedHostedWindows.hpp"

namespace torvane {

namespace os {
class SimulatedDesktop;
}

// The fixture apps of the simulated desktop: a launch adds the fixture as a running app of that
// desktop (announced like any launch, never activated) and starts its end of the fixture protocol
// over windows the desktop hosts for it; `exchange` is the protocol's one request and answer, read
// from the desktop as it stands. A termination ends the app as a user quitting it would. Main
// thread, like the desktop.
class SimulatedRegressionFixtures final : public RegressionFixtureLaunching {
public:
    SimulatedRegressionFixtures(os::SimulatedDesktop& desktop, std::function<std::uint64_t()> nowNanoseconds);
    ~SimulatedRegressionFixtures() override;

    std::int64_t launch(FixtureIPCAppIdentity fixture) override;
    std::vector<std::int64_t> runningProcesses(FixtureIPCAppIdentity fixture) override;
    void terminate(std::int64_t process, bool force) override;
    bool hasTerminated(std::int64_t process) override;

    // Throws, as a socket that nobody serves would, when the fixture does not run.
    FixtureIPCResponse exchange(const FixtureIPCRequest& request, FixtureIPCAppIdentity fixture,
                                std::optional<std::int64_t> launchedProcess);

private:
    struct Running {
        FixtureIPCAppIdentity fixture;
        std::unique_ptr<HostedFixtureWindows> windows;
        std::unique_ptr<FixtureAppSession> session;
    };

    os::SimulatedDesktop& desktop_;
    os::SimulatedHostedWindows hosted_;
    std::function<std::uint64_t()> nowNanoseconds_;
    std::map<std::int64_t, Running> running_;
    // Each fixture notes the activations as its desktop announces them, as a program of its own
    // would, not only when the harness next asks.
    Subscription activations_;
};

// The fixture apps of a real X server: each is "torvane-fixture-app <identity>", started from its
// desktop entry ("dev.brandvik.Torvane.fixture.<identity>" in the data folders given, the program's
// own first: `programDataDirectories`, then the XDG ones) as a program of its own on the program's
// display, and found again by its command line among this user's processes on that display (with
// no display named, on any). A process is signalled only while its command line still names that
// fixture, so a number the system gave to another program since is never touched.
class DesktopEntryFixtureLauncher final : public RegressionFixtureLaunching {
public:
    // A fixture that no folder holds fails its launch with `missingApplication`, naming every
    // "applications" folder searched.
    DesktopEntryFixtureLauncher(std::vector<std::filesystem::path> dataDirectories, std::string displayName,
                                std::filesystem::path homeDirectory);
    // The fixtures it launched end with it (see `launch`).
    ~DesktopEntryFixtureLauncher() override;
    DesktopEntryFixtureLauncher(const DesktopEntryFixtureLauncher&) = delete;
    DesktopEntryFixtureLauncher& operator=(const DesktopEntryFixtureLauncher&) = delete;

    // Starts the fixture with the read end of a pipe that only this launcher holds open for
    // writing as its standard input, and `fixtureEndsWithInputVariable` set: the fixture ends
    // when the pipe does, when this launcher goes or the program ends, even killed.
    std::int64_t launch(FixtureIPCAppIdentity fixture) override;
    std::vector<std::int64_t> runningProcesses(FixtureIPCAppIdentity fixture) override;
    void terminate(std::int64_t process, bool force) override;
    bool hasTerminated(std::int64_t process) override;

    // The fixture a process of this user runs as, read from its command line; nothing for any
    // other process.
    static std::optional<FixtureIPCAppIdentity> fixtureOfProcess(std::int64_t process);

private:
    os::XdgApplicationIndex index_;
    int launcherPipe_[2] = {-1, -1};
    std::string displayName_;
    std::filesystem::path homeDirectory_;
};

// Set to "1" in a fixture app's environment when its standard input is the launcher's pipe.
inline constexpr std::string_view fixtureEndsWithInputVariable = "TORVANE_FIXTURE_ENDS_WITH_INPUT";

// The fixture a command line (its words separated by NUL bytes, as /proc gives it) starts: the
// program "torvane-fixture-app" with one identity. Nothing for any other command line.
std::optional<FixtureIPCAppIdentity> fixtureOfCommandLine(std::string_view commandLine);

}  // namespace torvane
