// The real desktop on an X server of the benchmark's own (the tests' Xvfb with openbox, here with
// 10 desktops) at 250 and 1,000 windows of 20 apps: listing every window beside an in-process
// pipelined libxcb read of the same properties and wmctrl, and focusing a window on another
// desktop beside a bare libxcb switcher and wmctrl sending the same EWMH messages, each on the
// same server in the same run. "requests" counts the X requests the program sent per iteration,
// by the server's own numbering of them.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Features/Telemetry/AppLoggers.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/X11/X11Desktop.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "TestSupport/TemporaryDirectory.hpp"
#include "TestSupport/X11TestServer.hpp"
#include "X11BenchDesktop.hpp"

namespace torvane::x11_desktop_bench {
namespace {

constexpr int desktopCount = 10;
constexpr int clientCount = 20;

// The server, `windowCount` windows of 20 apps spread over the 10 desktops, and the desktop over
// them.
struct X11BenchWorld : bench::X11BenchDesktop {
    explicit X11BenchWorld(int windowCount) {
        server = testing::X11TestServer::start({.desktopCount = desktopCount}, unavailableReason);
        if (!server) return;
        for (int c = 0; c < clientCount; ++c) {
            clients.push_back(server->startClient());
            clients.back()->readLine();
        }
        for (int w = 0; w * clientCount < windowCount; ++w) {
            const int inRound = std::min(clientCount, windowCount - w * clientCount);
            for (int c = 0; c < inRound; ++c) {
                const int number = w * clientCount + c;
                // Each app's windows go round the desktops.
                clients[c]->writeLine("open App" + std::to_string(c) + " " + std::to_string((w + c) % desktopCount) + " " +
                                      std::to_string(20 + number % 37 * 10) + " " + std::to_string(20 + number % 23 * 10) +
                                      " 640 480 Window " + std::to_string(number));
            }
            for (int c = 0; c < inRound; ++c) {
                const auto answer = clients[c]->readLine();
                if (answer && answer->starts_with("opened ")) windows.push_back(static_cast<xcb_window_t>(std::stoul(answer->substr(7))));
            }
        }
        openDesktop(false);
    }

    // Two windows of app 3 on different desktops (3 and 7), focused in turn.
    std::pair<xcb_window_t, xcb_window_t> crossDesktopPair() const {
        return {windows[3], windows[4 * clientCount + 3]};
    }

    std::vector<std::unique_ptr<testing::ChildProcess>> clients;
};

// One world a size, kept for the whole run (each has a server of its own).
X11BenchWorld* currentWorld = nullptr;

X11BenchWorld& world() { return *currentWorld; }

X11BenchWorld& worldOf(benchmark::State& state) {
    static std::map<int, std::unique_ptr<X11BenchWorld>> worlds;
    const int windowCount = static_cast<int>(state.range(0));
    auto& held = worlds[windowCount];
    if (!held) held = std::make_unique<X11BenchWorld>(windowCount);
    currentWorld = held.get();
    return *held;
}

// The sequence number of the connection's next request: the server numbers every request, so the
// difference of two readings is what was sent in between (less the one request of the reading).
std::uint32_t nextRequest(os::X11Connection& connection) { return xcb_no_operation(connection.raw()).sequence + 1; }

struct RequestCounter {
    explicit RequestCounter(os::X11Connection& connection) : connection(connection), first(nextRequest(connection)) {}
    // Requests per iteration, the reading's own left out.
    double perIteration(const benchmark::State& state) {
        const auto last = nextRequest(connection);
        const auto iterations = static_cast<double>(state.iterations());
        return iterations == 0 ? 0 : (static_cast<double>(last - first) - 1) / iterations;
    }
    os::X11Connection& connection;
    std::uint32_t first;
};

// Runs a program on the benchmark's display and waits for it to end.
int run(const std::vector<std::string>& arguments, const std::string& displayName) {
    std::vector<std::string> environment = {"DISPLAY=" + displayName, "PATH=/usr/local/bin:/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

bool ready(benchmark::State& state) {
    if (worldOf(state).desktop) return true;
    state.SkipWithError(world().unavailableReason.c_str());
    return false;
}

// A connection of a baseline's own to the world's server; nothing (the benchmark skipped) when it
// cannot be opened.
std::unique_ptr<os::X11Connection> baselineConnection(benchmark::State& state) {
    auto opened = os::X11Connection::open(world().server->displayName());
    if (opened) return std::move(*opened);
    state.SkipWithError(opened.error().c_str());
    return nullptr;
}

void BM_X11ListWindows(benchmark::State& state) {
    if (!ready(state)) return;
    auto& server = world().desktop->windowServer();
    std::size_t count = 0;
    RequestCounter requests(world().desktop->connection());
    for (auto _ : state) {
        const auto list = server.copyWindowInfo(os::WindowListOption::all, 0);
        count = list->size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["windows"] = static_cast<double>(count);
    state.counters["requests"] = requests.perIteration(state);
}
BENCHMARK(BM_X11ListWindows)->Unit(benchmark::kMillisecond)->Arg(250)->Arg(1000);

// Baseline: the same properties of every window read by libxcb on a connection of its own, every
// request sent before the first answer is awaited (as the desktop read them before it kept them).
void BM_XcbPipelinedList(benchmark::State& state) {
    if (!ready(state)) return;
    const auto connection = baselineConnection(state);
    if (!connection) return;
    const auto order = world().desktop->windowsFrontToBack();
    const unsigned parts = os::X11WindowPart::title | os::X11WindowPart::desktop | os::X11WindowPart::state |
                           os::X11WindowPart::kind | os::X11WindowPart::frame | os::X11WindowPart::opacity;
    for (auto _ : state) benchmark::DoNotOptimize(os::readWindowProperties(*connection, order, parts));
    state.counters["windows"] = static_cast<double>(order.size());
}
BENCHMARK(BM_XcbPipelinedList)->Unit(benchmark::kMillisecond)->Arg(250)->Arg(1000);

// Baseline: "wmctrl -l" lists the same windows (a process each time, as a user would run it).
void BM_WmctrlList(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(run({"wmctrl", "-l"}, world().server->displayName()));
}
BENCHMARK(BM_WmctrlList)->Unit(benchmark::kMillisecond)->Arg(250)->Arg(1000);

// The window server's request for one window of a process: switch to the window's desktop and
// activate it, answered once the window manager reports it active. Two windows on different
// desktops take turns, so every focus crosses desktops.
void BM_X11FocusOnAnotherDesktop(benchmark::State& state) {
    if (!ready(state)) return;
    auto& desktop = *world().desktop;
    auto& server = desktop.privateWindowServer();
    const auto skyLight = server.openImage(os::PrivateImagePath::skyLight);
    const auto setFront = std::get<os::WindowServerSetFrontProcessFunction>(
        *server.lookupSymbol(*skyLight, os::PrivateSymbolName::windowServerSetFrontProcess));
    const auto [first, second] = world().crossDesktopPair();
    const auto pid = world().clients[3]->pid();
    bool turn = false;
    std::int64_t failures = 0;
    for (auto _ : state) {
        turn = !turn;
        if (setFront.call(os::ProcessSerialNumber{0, static_cast<std::uint32_t>(pid)}, turn ? first : second, 0x200) != 0) {
            ++failures;
        }
    }
    state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_X11FocusOnAnotherDesktop)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(250)->Arg(1000);

// The whole road of the system's precise focus through the window provider: the window's handle
// is known, and the private calls, the accessibility writes and the check all run. With
// `discovers`, each press first reads the app's windows on every desktop, as a press picks its
// target, so the iteration is a press's whole window work.
void BM_X11FocusThroughWindowProvider(benchmark::State& state, bool discovers) {
    if (!ready(state)) return;
    auto& desktop = *world().desktop;
    AppLoggers loggers = AppLoggers::make(Logger());
    os::FakeProcessInfo processInfo;
    ManualWorkQueue queue;
    AXWindowAnimationAttributeClient animations(desktop.accessibility(), "AXEnhancedUserInterface");
    PrivateSpaceDiagnostics spaces(desktop.privateWindowServer(), desktop.screens(), loggers.spaceDiagnostics);
    PrivateWindowFocusBackend backend(desktop.privateWindowServer(), desktop.accessibility(), world().clock,
                                      loggers.accessibility, loggers.spaceDiagnostics, TelemetrySignalSink{});
    SpaceWindowCacheStore cache(world().data.path() / "space-window-cache.json", queue, [] {}, world().clock,
                                processInfo, loggers.spaceDiagnostics);
    AccessibilityWindowProvider provider(AccessibilityWindowProviderServices{
        desktop.accessibility(), desktop.windowServer(), desktop.screens(), desktop.workspace(), backend, spaces, cache,
        animations, world().clock, loggers.accessibility, loggers.spaceDiagnostics, TelemetrySignalSink{}});
    const auto pid = world().clients[3]->pid();
    const auto record = desktop.workspace().runningApplication(pid);
    RunningAppSnapshot app;
    app.localizedName = record->localizedName.value_or("");
    app.processIdentifier = pid;
    const auto windows = provider.windows(app, false, true);
    const auto [first, second] = world().crossDesktopPair();
    std::vector<WindowSnapshot> targets;
    for (const auto& window : windows) {
        if (window.cgWindowID == first || window.cgWindowID == second) targets.push_back(window);
    }
    if (targets.size() != 2) {
        state.SkipWithError("the two windows were not discovered");
        return;
    }
    const auto activate = [&](const RunningAppSnapshot& target, bool allWindows) {
        return desktop.workspace().activate(target.processIdentifier, os::ActivationOptions{allWindows});
    };
    std::size_t turn = 0;
    std::int64_t failures = 0;
    // A warm program has pressed before: a round of both targets first, outside the count.
    for (const auto& target : targets) {
        if (discovers) benchmark::DoNotOptimize(provider.windows(app, true, true));
        provider.focus(target, app, activate, WindowFocusMode::precisePreferred);
    }
    RequestCounter requests(desktop.connection());
    for (auto _ : state) {
        if (discovers) benchmark::DoNotOptimize(provider.windows(app, true, true));
        if (!provider.focus(targets[turn++ % 2], app, activate, WindowFocusMode::precisePreferred)) ++failures;
    }
    state.counters["failures"] = static_cast<double>(failures);
    state.counters["requests"] = requests.perIteration(state);
}
BENCHMARK_CAPTURE(BM_X11FocusThroughWindowProvider, focus, false)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(250)->Arg(1000);
BENCHMARK_CAPTURE(BM_X11FocusThroughWindowProvider, press, true)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(250)->Arg(1000);

// Baseline: a bare libxcb switcher on a connection of its own sending the same EWMH messages (the
// desktop, then the active window) and waiting for the window manager's "_NET_ACTIVE_WINDOW".
void BM_XcbSwitcher(benchmark::State& state) {
    if (!ready(state)) return;
    const auto opened = baselineConnection(state);
    if (!opened) return;
    auto& connection = *opened;
    auto& ewmh = connection.ewmh();
    const auto [first, second] = world().crossDesktopPair();
    const auto desktopOf = [&](xcb_window_t window) {
        std::uint32_t number = 0;
        xcb_ewmh_get_wm_desktop_reply(&ewmh, xcb_ewmh_get_wm_desktop(&ewmh, window), &number, nullptr);
        return number;
    };
    const std::uint32_t desktops[2] = {desktopOf(first), desktopOf(second)};
    // The second window active to begin with, so every iteration changes the active window.
    auto& desktop = *world().desktop;
    xcb_ewmh_request_change_current_desktop(&ewmh, connection.screenNumber(), desktops[1], XCB_CURRENT_TIME);
    xcb_ewmh_request_change_active_window(&ewmh, connection.screenNumber(), second, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          XCB_CURRENT_TIME, XCB_WINDOW_NONE);
    xcb_flush(connection.raw());
    desktop.connection().waitUntil([&] { return desktop.activeWindow() == second; },
                                   std::chrono::steady_clock::now() + std::chrono::seconds(2));
    while (auto* event = xcb_poll_for_event(connection.raw())) std::free(event);
    bool turn = false;
    for (auto _ : state) {
        turn = !turn;
        const auto window = turn ? first : second;
        xcb_ewmh_request_change_current_desktop(&ewmh, connection.screenNumber(), desktops[turn ? 0 : 1], XCB_CURRENT_TIME);
        xcb_ewmh_request_change_active_window(&ewmh, connection.screenNumber(), window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                              XCB_CURRENT_TIME, XCB_WINDOW_NONE);
        xcb_flush(connection.raw());
        while (auto* event = xcb_wait_for_event(connection.raw())) {
            const auto done = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
                              reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == ewmh._NET_ACTIVE_WINDOW && [&] {
                                  xcb_window_t active = XCB_WINDOW_NONE;
                                  xcb_ewmh_get_active_window_reply(&ewmh, xcb_ewmh_get_active_window(&ewmh, 0), &active,
                                                                   nullptr);
                                  return active == window;
                              }();
            std::free(event);
            if (done) break;
        }
    }
}
BENCHMARK(BM_XcbSwitcher)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(250)->Arg(1000);

// Baselines: "wmctrl -i -a" for the same two windows in turn, once until wmctrl ends (it only sends
// the requests) and once until the window manager reports the window active, as the system waits.
void BM_WmctrlActivate(benchmark::State& state, bool waitsForTheWindowManager) {
    if (!ready(state)) return;
    auto& desktop = *world().desktop;
    const auto [first, second] = world().crossDesktopPair();
    bool turn = false;
    for (auto _ : state) {
        turn = !turn;
        const auto window = turn ? first : second;
        run({"wmctrl", "-i", "-a", std::to_string(window)}, world().server->displayName());
        if (waitsForTheWindowManager) {
            desktop.connection().waitUntil([&] { return desktop.activeWindow() == window; },
                                           std::chrono::steady_clock::now() + std::chrono::seconds(2));
        }
    }
}
BENCHMARK_CAPTURE(BM_WmctrlActivate, untilItEnds, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(250)->Arg(1000);
BENCHMARK_CAPTURE(BM_WmctrlActivate, untilTheWindowIsActive, true)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(250)->Arg(1000);

}  // namespace
}  // namespace torvane::x11_desktop_bench
