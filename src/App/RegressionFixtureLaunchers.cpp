/*
 * Starts, finds and ends the fixture apps of a regression run, in two ways. On the simulated
 * desktop a fixture is an app entry plus a session and windows held in running_, and exchange
 * answers a request by calling that session directly. On a real X server a fixture is a detached
 * process started from its desktop entry; the launcher keeps no list of these and reads /proc
 * afresh to recognise them by owner, state and command line. Both hand out process ids that later
 * calls take back.
 */
#include "App/RegressionFixtureLaunchers.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "Features/Regression/RegressionFixtureClientError.hpp"
#include "OS/Linux/DesktopEntryExec.hpp"
#include "OS/Linux/DetachedProcess.hpp"
#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane {

namespace {

constexpr std::string_view fixtureProgramName = "torvane-fixture-app";
// A fixture's command line is its program's path and one short word; anything longer is not one.
constexpr std::size_t commandLineLimit = 4096;

// A file that cannot be opened gives an empty string, since nothing is counted as read. Zero bytes
// inside the text are kept, because fixtureOfCommandLine splits on them.
std::string processFile(std::int64_t process, const char* name) {
    std::ifstream stream("/proc/" + std::to_string(process) + "/" + name, std::ios::binary);
    std::string text(commandLineLimit, '\0');
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(stream.gcount(), 0)));
    return text;
}

// Whether a process was started on the display: its environment names it. Fixtures of another X
// session of the same user (another display) belong to that session's runs.
bool isOnDisplay(std::int64_t process, std::string_view display) {
    std::ifstream stream("/proc/" + std::to_string(process) + "/environ", std::ios::binary);
    const std::string wanted = "DISPLAY=" + std::string(display);
    std::string variable;
    // An environment is bounded by the system's argument limit; so is this reading.
    for (int count = 0; count < 4096 && std::getline(stream, variable, '\0'); ++count) {
        // The whole variable is compared, so display ":1" does not match "DISPLAY=:10".
        if (variable == wanted) return true;
    }
    return false;
}

// A process that ended but was not yet reaped by its parent has ended for the harness.
bool isZombie(std::int64_t process) {
    const std::string stat = processFile(process, "stat");
    // The program's name stands in parentheses and may itself hold ")" or spaces, so the last ")"
    // is sought. In "42 (a) b) Z 1" the state letter is two places after it.
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

bool isOwnProcess(std::int64_t process) {
    struct stat status{};
    const std::string folder = "/proc/" + std::to_string(process);
    return ::stat(folder.c_str(), &status) == 0 && status.st_uid == ::getuid();
}

}  // namespace

// MARK: - The simulated desktop

SimulatedRegressionFixtures::SimulatedRegressionFixtures(os::SimulatedDesktop& desktop,
                                                         std::function<std::uint64_t()> nowNanoseconds)
    : desktop_(desktop),
      hosted_(desktop),
      nowNanoseconds_(std::move(nowNanoseconds)),
      activations_(desktop.workspace().observe(os::WorkspaceNotificationName::didActivateApplication,
                                               [this](const os::WorkspaceNotification&) {
                                                   // Whichever app was activated, each running session
                                                   // observes again.
                                                   for (auto& [process, running] : running_) running.session->observe();
                                               })) {}

SimulatedRegressionFixtures::~SimulatedRegressionFixtures() = default;

std::int64_t SimulatedRegressionFixtures::launch(FixtureIPCAppIdentity fixture) {
    const auto pid = desktop_.addApp(os::AppDescription{
        .name = std::string(fixtureAppName(fixture)),
        .bundleIdentifier = fixtureBundleIdentifier(fixture),
        .policy = os::ActivationPolicy::regular,
        .running = true,
    });
    desktop_.postWorkspaceNotification(os::WorkspaceNotificationName::didLaunchApplication,
                                       desktop_.workspace().runningApplication(pid));
    auto windows = std::make_unique<HostedFixtureWindows>(hosted_, desktop_.screens(), pid);
    auto session = std::make_unique<FixtureAppSession>(fixture, *windows, nowNanoseconds_);
    session->observe();
    // Moving the pointer leaves the windows object where it is, so the session made from it stays
    // valid.
    running_[pid] = Running{fixture, std::move(windows), std::move(session)};
    return pid;
}

std::vector<std::int64_t> SimulatedRegressionFixtures::runningProcesses(FixtureIPCAppIdentity fixture) {
    std::vector<std::int64_t> processes;
    const std::string bundleIdentifier = fixtureBundleIdentifier(fixture);
    // The desktop is asked, not running_, so an app with this identifier counts even if launch did
    // not start it.
    for (const auto& app : desktop_.workspace().runningApplications()) {
        if (app.bundleIdentifier == bundleIdentifier && !app.isTerminated) processes.push_back(app.processIdentifier);
    }
    return processes;
}

void SimulatedRegressionFixtures::terminate(std::int64_t process, bool /*force*/) {
    // A fixture of this desktop always quits when asked, so forcing changes nothing.
    running_.erase(process);
    // An app that has ended or is unknown is left alone, so a second call does nothing.
    if (!hasTerminated(process)) desktop_.terminateApp(static_cast<os::ProcessID>(process));
}

bool SimulatedRegressionFixtures::hasTerminated(std::int64_t process) {
    const auto app = desktop_.workspace().runningApplication(static_cast<os::ProcessID>(process));
    return !app || app->isTerminated;
}

FixtureIPCResponse SimulatedRegressionFixtures::exchange(const FixtureIPCRequest& request, FixtureIPCAppIdentity fixture,
                                                         std::optional<std::int64_t> launchedProcess) {
    for (auto& [process, running] : running_) {
        // Without a launched process, the first running instance of the fixture answers; with one,
        // only that process may.
        if (running.fixture != fixture || (launchedProcess && *launchedProcess != process)) continue;
        return running.session->answer(request);
    }
    throw std::runtime_error("Connection refused: " + std::string(fixtureAppName(fixture)) + " is not running.");
}

// MARK: - A real X server

std::optional<FixtureIPCAppIdentity> fixtureOfCommandLine(std::string_view commandLine) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < commandLine.size()) {
        // The last word may lack its closing zero byte, in which case it runs to the end of the
        // text. With the zero byte, start lands on the size and the loop ends without an empty
        // extra word.
        const auto end = std::min(commandLine.find('\0', start), commandLine.size());
        words.push_back(commandLine.substr(start, end - start));
        start = end + 1;
    }
    // "/opt/bin/torvane-fixture-app", zero, a fixture's raw value, zero gives two words and can
    // match; a further argument rules the process out.
    if (words.size() != 2) return std::nullopt;
    const auto slash = words[0].rfind('/');
    const auto program = slash == std::string_view::npos ? words[0] : words[0].substr(slash + 1);
    if (program != fixtureProgramName) return std::nullopt;
    for (const auto identity : allCases<FixtureIPCAppIdentity>()) {
        if (rawValue(identity) == words[1]) return identity;
    }
    return std::nullopt;
}

DesktopEntryFixtureLauncher::DesktopEntryFixtureLauncher(std::vector<std::filesystem::path> dataDirectories,
                                                         std::string displayName, std::filesystem::path homeDirectory)
    : index_(dataDirectories),
      displayName_(std::move(displayName)),
      homeDirectory_(std::move(homeDirectory)) {}

std::int64_t DesktopEntryFixtureLauncher::launch(FixtureIPCAppIdentity fixture) {
    const std::string desktopID = fixtureBundleIdentifier(fixture);
    const auto app = index_.applicationWithID(desktopID);
    if (!app) {
        const auto folders = index_.applicationDirectories();
        // The error names the path where the entry was looked for first, or a bare "applications"
        // folder when the index has none.
        const auto first = folders.empty() ? std::filesystem::path("applications") : folders.front();
        throw RegressionFixtureClientError::missingApplication(first / (desktopID + ".desktop"), folders);
    }
    const auto commands = os::expandDesktopEntryExec(
        app->exec, os::DesktopEntryLaunchItems{.name = app->name, .icon = app->icon, .entryFile = app->entryFile});
    if (!commands || commands->empty()) {
        throw std::runtime_error("\"" + app->name + "\" cannot be started: " + (commands ? "no command" : commands.error()));
    }
    // The fixture's standard input is the read end of a pipe only this program writes to: when
    // the program ends, however it ends, the system closes the other end and the fixture ends too.
    if (launcherPipe_[1] < 0 && ::pipe2(launcherPipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("No pipe for the fixture apps: ") + std::strerror(errno) + ".");
    }
    // Only the first expanded command is started. The pipe is shared by all fixtures of this
    // launcher, and its ends close on exec, so no fixture holds the write end open and keeps
    // itself or another alive.
    const auto started = os::startDetachedProcess(os::DetachedProcessRequest{
        .arguments = commands->front(),
        .environment = {{"DISPLAY", displayName_}, {std::string(fixtureEndsWithInputVariable), "1"}},
        .workingDirectory = homeDirectory_,
        .standardInput = launcherPipe_[0],
    });
    if (!started) throw std::runtime_error(started.error());
    return *started;
}

DesktopEntryFixtureLauncher::~DesktopEntryFixtureLauncher() {
    // Closing the write end gives the fixtures end of input, so destroying the launcher has the
    // same effect on them as the program ending. An end below zero was never opened.
    for (const int end : launcherPipe_) {
        if (end >= 0) ::close(end);
    }
}

std::optional<FixtureIPCAppIdentity> DesktopEntryFixtureLauncher::fixtureOfProcess(std::int64_t process) {
    // Ids of zero and below are refused first: given to kill, they would mean process groups
    // rather than one process.
    if (process <= 0 || !isOwnProcess(process) || isZombie(process)) return std::nullopt;
    return fixtureOfCommandLine(processFile(process, "cmdline"));
}

std::vector<std::int64_t> DesktopEntryFixtureLauncher::runningProcesses(FixtureIPCAppIdentity fixture) {
    std::vector<std::int64_t> processes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        std::int64_t process = 0;
        const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), process);
        // The whole name must be a number: "self" fails to parse, and "12a" stops before its end.
        if (failure != std::errc{} || end != name.data() + name.size()) continue;
        if (fixtureOfProcess(process) != fixture) continue;
        // An empty display name turns this filter off, and fixtures on any display are listed.
        if (!displayName_.empty() && !isOnDisplay(process, displayName_)) continue;
        processes.push_back(process);
    }
    // The order of entries in /proc is not promised, so sorting gives callers a stable, ascending
    // list.
    std::ranges::sort(processes);
    return processes;
}

void DesktopEntryFixtureLauncher::terminate(std::int64_t process, bool force) {
    // Checked again right before the signal, since the system may have given the id of an ended
    // fixture to another program.
    if (!fixtureOfProcess(process)) return;
    ::kill(static_cast<pid_t>(process), force ? SIGKILL : SIGTERM);
}

// True as well for a zombie, or for an id that now belongs to some other program.
bool DesktopEntryFixtureLauncher::hasTerminated(std::int64_t process) { return !fixtureOfProcess(process); }

}  // namespace torvane
