// The X round trips of one app shortcut on the real desktop of an X server of the benchmark's own
// (the tests' Xvfb with openbox, 4 desktops): a key press posted through XTest, through the
// program's keyboard, the hot-key engine, the switching coordinator, the window and application
// layers to the window manager's active window on another desktop, the two apps' shortcuts
// pressed in turn so every press crosses desktops, among as many windows in all as the argument
// says (those of 18 more apps spread over the desktops). "roundTrips" counts the requests whose reply
// the program waited for per press (every `xcb_wait_for_reply` on its connection, counted by
// interposing libxcb's own function), "requests" every request it sent. The baseline is a bare
// libxcb switcher that grabs a chord of its own and, on its press, sends the fewest EWMH messages
// the same switch takes (the desktop, then the active window), reading "_NET_ACTIVE_WINDOW" only
// to see it done.
//
// "programCpuMs" is the CPU time of the program's own turns per press (its events, what they
// posted, its timers, and the waits for the window manager inside them), measured on the
// benchmark's thread around those turns only: the benchmark's own wait loop and the XTest typing
// are left out, which the process CPU time beside it includes. "programSystemMs" is the part of
// it spent in the kernel, "programSleeps" how often those turns slept (each wake costs far more
// than the instructions around it), "programPageFaults" how many pages they touched for the first
// time. The baseline's "switcherCpuMs", "switcherSystemMs", "switcherSleeps" and
// "switcherPageFaults" are the same for the bare switcher, from its press to the window active;
// "programCpuMedianMs" and "switcherCpuMedianMs" are the medians of the presses' CPU times;
// "programTurns" is how many turns of the program a press took; "programPolls", "programReads" and
// "programWrites" (and the switcher's "switcherPolls", "switcherReads", "switcherWrites") count the
// system calls on sockets made in those turns: the sleeps and looks at a socket, the reads of one
// and the writes to one (libxcb's, interposed as its reply waits are). The second baseline,
// `BM_BaselineEventFedXcbSwitcherKeyPress`, is the same switcher following every window by its
// events as the program does; its "followedEvents" is how many events a press brought it. The
// program's requests and waits count those of its second connection too, which only hears the
// root window's property changes. Instructions come from
// `BM_CountedX11Presses` under callgrind, collecting only the program's turns of 20 presses after
// a warm-up:
//   valgrind --tool=callgrind --toggle-collect='*countedProgramTurn*' build/release/bench/torvane_bench
//       --benchmark_filter='BM_CountedX11Presses/windows:1000$'
// and dividing by 20 (`bench/x11-press-instructions.sh` does it at every size); the event-fed
// switcher's floor comes the same way from `BM_CountedEventFedSwitcherPresses`, collecting
// `countedSwitcherPress`.

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "OS/KeyCodes.hpp"
#include "OS/X11/X11Desktop.hpp"
#include "OS/X11/X11Keyboard.hpp"
#include "SwitchWorld.hpp"
#include "TestSupport/TemporaryDirectory.hpp"
#include "TestSupport/X11TestServer.hpp"
#include "X11BenchDesktop.hpp"
#include "X11CallCounting.hpp"

namespace torvane::x11_key_press_round_trip_bench {
namespace {

using bench::CountedCalls;
using bench::medianMs;
using bench::reportCalls;
using bench::resetCalls;
using bench::RoundTripCount;
using bench::ThreadUsageTotals;

constexpr xcb_keycode_t controlKey = 37, altKey = 64, superKey = 133;
// The program's two shortcuts (Hyper + A, Hyper + B: Control, Alt and Super) and the baseline's own
// (Control + Alt + J, Control + Alt + K), which no shortcut of the program takes.
constexpr std::array<xcb_keycode_t, 2> programKeys{38, 56};
constexpr std::array<xcb_keycode_t, 2> baselineKeys{44, 45};
constexpr auto pressTimeout = std::chrono::seconds(3);

constexpr int fillerAppCount = 18;
constexpr int countedPressCount = 20;

struct X11RoadWorld;
void programTurn(X11RoadWorld& world, bool timePassed);
void countedProgramTurn(X11RoadWorld& world, bool timePassed);

// The server, two apps (a client process each) with a window on desktops 1 and 2, more apps whose
// windows make up `windowCount` in all, the program's X11 desktop and keyboard, and the
// coordinator wired over them with a shortcut for each of the two apps.
struct X11RoadWorld : bench::X11BenchDesktop {
    explicit X11RoadWorld(int windowCount) {
        server = testing::X11TestServer::start({.desktopCount = 4}, unavailableReason);
        if (!server) return;
        for (const auto* app : {"BenchOne 1", "BenchTwo 2"}) {
            clients.push_back(server->startClient());
            clients.back()->readLine();
            clients.back()->writeLine(std::string("open ") + app + " 40 40 640 480 Bench window");
            const auto answer = clients.back()->readLine();
            if (!answer || !answer->starts_with("opened ")) {
                unavailableReason = "the test client did not open its window";
                return;
            }
            windows.push_back(static_cast<xcb_window_t>(std::stoul(answer->substr(7))));
        }
        if (!openFillers(windowCount - 2)) return;
        if (!openDesktop(true)) return;
        wiring = std::make_unique<bench::SwitchWiring>(bench::SwitchDesktopServices{
            desktop->workspace(), desktop->accessibility(), desktop->windowServer(), desktop->screens(),
            desktop->privateWindowServer(), desktop->permissions(), desktop->applicationFolders(), desktop->bundleReader(),
            *keyboard, keyboard->eventMonitors(), keyboard->hotKeys(), keyboard->eventTaps(), desktop->currentApplication(),
            executor, clock});
        AppSettings changed = wiring->settings.settings();
        for (std::size_t i = 0; i < 2; ++i) {
            const auto record = desktop->workspace().runningApplication(clients[i]->pid());
            if (!record || !record->bundleIdentifier) {
                unavailableReason = "an app of the benchmark is not known to the desktop";
                return;
            }
            AppBinding binding;
            binding.id = Uuid::random();
            binding.app = AppIdentity{*record->bundleIdentifier, std::nullopt, record->localizedName.value_or("")};
            binding.keyBinding = KeyBinding{i == 0 ? os::vk::a : os::vk::b, i == 0 ? "A" : "B"};
            binding.displayOrder = static_cast<int>(i);
            changed.bindings.push_back(binding);
        }
        wiring->settings.setSettings(changed);
        wiring->coordinator->start();
        pump([] { return false; }, std::chrono::milliseconds(200));
        ready = true;
    }
    ~X11RoadWorld() { wiring.reset(); }

    // `count` windows of the filler apps, going round the desktops; their ids are not kept.
    bool openFillers(int count) {
        if (count <= 0) return true;
        std::vector<std::unique_ptr<testing::ChildProcess>> fillers;
        for (int c = 0; c < fillerAppCount; ++c) {
            fillers.push_back(server->startClient());
            fillers.back()->readLine();
        }
        for (int opened = 0; opened < count; opened += fillerAppCount) {
            const int inRound = std::min(fillerAppCount, count - opened);
            for (int c = 0; c < inRound; ++c) {
                const int number = opened + c;
                fillers[c]->writeLine("open Filler" + std::to_string(c) + " " + std::to_string(number % 4) + " " +
                                      std::to_string(20 + number % 37 * 10) + " " + std::to_string(20 + number % 23 * 10) +
                                      " 320 240 Filler " + std::to_string(number));
            }
            for (int c = 0; c < inRound; ++c) {
                const auto answer = fillers[c]->readLine();
                if (!answer || !answer->starts_with("opened ")) {
                    unavailableReason = "a filler client did not open its window";
                    return false;
                }
            }
        }
        for (auto& filler : fillers) clients.push_back(std::move(filler));
        return true;
    }

    // Runs the program's loop (its events, what they posted, its clock) until `done` holds.
    bool pump(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        const auto turn = counting ? countedProgramTurn : programTurn;
        bool timePassed = false;
        while (true) {
            turn(*this, timePassed);
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd descriptor{desktop->connection().fileDescriptor(), POLLIN, 0};
            // Nothing to read: the program's timers move on as the time would.
            timePassed = ::poll(&descriptor, 1, 2) == 0;
        }
    }

    // One turn of the program's own loop, its CPU time and usage added to `programUsage`.
    void runProgram(bool timePassed) {
        const auto start = ThreadUsageTotals::now();
        {
            const CountedCalls counted;
            if (timePassed) clock.advance(std::chrono::milliseconds(2));
            desktop->processEvents();
            executor.runUntilIdle();
        }
        programUsage.addSince(start);
        ++programTurns;
    }

    // Presses app `which`'s shortcut; true once the coordinator reports the switch done and the
    // window manager names that app's window active.
    bool press(std::size_t which) {
        using Activity = AppSwitchCoordinatorActivity;
        const auto& coordinator = *wiring->coordinator;
        const auto before = coordinator.latestActivity() ? coordinator.latestActivity()->sequence : 0;
        typeChord({controlKey, altKey, superKey}, programKeys[which]);
        const auto cpuBefore = programUsage.cpu;
        const bool focused = pump(
            [&] {
                const auto& latest = coordinator.latestActivity();
                const auto* completed = latest && latest->sequence > before ? std::get_if<Activity::AppShortcutCompleted>(&latest->kind)
                                                                            : nullptr;
                return completed && completed->outcome == Activity::AppShortcutOutcome::succeeded &&
                       desktop->activeWindow() == windows[which];
            },
            pressTimeout);
        pressCpu.push_back(programUsage.cpu - cpuBefore);
        return focused;
    }

    bool ready = false;
    // Whether the presses' turns are the counted ones (see `countedProgramTurn`).
    bool counting = false;
    ThreadUsageTotals programUsage;
    long programTurns = 0;
    // The program's CPU time of each press, for the median.
    std::vector<std::chrono::nanoseconds> pressCpu;
    std::vector<std::unique_ptr<testing::ChildProcess>> clients;
    std::unique_ptr<bench::SwitchWiring> wiring;
};

// Out of line, so callgrind can collect the program's turns apart from the benchmark's own.
[[gnu::noinline]] void programTurn(X11RoadWorld& world, bool timePassed) { world.runProgram(timePassed); }
[[gnu::noinline]] void countedProgramTurn(X11RoadWorld& world, bool timePassed) { world.runProgram(timePassed); }

// One world a size, kept for the whole run (each has a server of its own).
X11RoadWorld* sharedWorld(benchmark::State& state) {
    static std::map<int, std::unique_ptr<X11RoadWorld>> worlds;
    const int windowCount = static_cast<int>(state.range(0));
    auto& world = worlds[windowCount];
    if (!world) world = std::make_unique<X11RoadWorld>(windowCount);
    if (world->ready) return world.get();
    state.SkipWithError(world->unavailableReason.c_str());
    return nullptr;
}

void BM_X11KeyPressToFocusedWindowOnAnotherDesktop(benchmark::State& state) {
    auto* world = sharedWorld(state);
    if (!world) return;
    // A warm program has pressed both before.
    for (std::size_t which : {0U, 1U}) {
        if (!world->press(which)) {
            state.SkipWithError("The key press did not focus the app's window.");
            return;
        }
    }
    const RoundTripCount count({world->desktop->connection().raw(), world->desktop->connection().watchConnection()});
    world->programUsage = {};
    world->programTurns = 0;
    world->pressCpu.clear();
    resetCalls();
    std::size_t round = 0;
    for (auto _ : state) {
        if (!world->press(round++ % 2)) {
            state.SkipWithError("The key press did not focus the app's window.");
            return;
        }
    }
    count.report(state);
    const auto presses = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    world->programUsage.report(state, "program");
    state.counters["programTurns"] = static_cast<double>(world->programTurns) / presses;
    state.counters["programCpuMedianMs"] = medianMs(world->pressCpu);
    reportCalls(state, "program");
}
BENCHMARK(BM_X11KeyPressToFocusedWindowOnAnotherDesktop)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->ArgName("windows")->Arg(2)->Arg(250)->Arg(1000);

// The presses whose program turns callgrind collects (`countedProgramTurn`), after the same warm-up.
void BM_CountedX11Presses(benchmark::State& state) {
    auto* world = sharedWorld(state);
    if (!world) return;
    for (auto _ : state) {
        bool focused = world->press(0) && world->press(1);
        world->counting = true;
        for (int round = 0; round < countedPressCount; ++round) {
            focused = world->press(static_cast<std::size_t>(round % 2)) && focused;
        }
        world->counting = false;
        if (!focused) state.SkipWithError("The key press did not focus the app's window.");
    }
}
BENCHMARK(BM_CountedX11Presses)->Unit(benchmark::kMillisecond)->ArgName("windows")->Arg(2)->Arg(250)->Arg(1000)->Iterations(1);

// Baseline: a bare libxcb switcher on a connection of its own grabs Control + Alt + J and K; on
// each press it sends "_NET_CURRENT_DESKTOP" and "_NET_ACTIVE_WINDOW" for its window, then reads
// "_NET_ACTIVE_WINDOW" at each change of it until it names that window. It looks at its socket
// every 5 ms.
//
// With `followsEveryWindow` it is the least any switcher pays that follows the windows by their
// events, as the program's window cache does: a second connection of its own selects the property
// and structure changes of every window in the client list, and once the window is active it takes
// every event that came there and drops it. It sleeps on its socket until something comes. A window
// manager showing another desktop unmaps and maps the windows of both and rewrites their
// "WM_STATE", so these events grow with the windows on the two desktops.
// Out of line, so callgrind can collect the switcher's presses (from the key to the window active)
// apart from its warm-up and the typing.
template <typename Press>
[[gnu::noinline]] bool switcherPress(const Press& press) {
    return press();
}
template <typename Press>
[[gnu::noinline]] bool countedSwitcherPress(const Press& press) {
    return press();
}

// With `counted`, the timed presses are those callgrind collects (`countedSwitcherPress`).
void runBareSwitcher(benchmark::State& state, bool followsEveryWindow, bool counted = false) {
    auto* world = sharedWorld(state);
    if (!world) return;
    xcb_connection_t* connection = xcb_connect(world->server->displayName().c_str(), nullptr);
    xcb_ewmh_connection_t ewmh{};
    if (xcb_connection_has_error(connection) != 0 ||
        xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(connection, &ewmh), nullptr) == 0) {
        xcb_disconnect(connection);
        state.SkipWithError("The baseline's connection could not be opened.");
        return;
    }
    const xcb_window_t root = ewmh.screens[0]->root;
    const std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootEvents);
    for (const auto key : baselineKeys) {
        xcb_grab_key(connection, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, key, XCB_GRAB_MODE_ASYNC,
                     XCB_GRAB_MODE_ASYNC);
    }
    // Its own connection, so the changes of the root window still come one by one on the first.
    xcb_connection_t* follower = nullptr;
    if (followsEveryWindow) {
        follower = xcb_connect(world->server->displayName().c_str(), nullptr);
        xcb_ewmh_get_windows_reply_t list{};
        if (xcb_connection_has_error(follower) == 0 &&
            xcb_ewmh_get_client_list_reply(&ewmh, xcb_ewmh_get_client_list(&ewmh, 0), &list, nullptr) != 0) {
            const std::uint32_t windowEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            for (std::uint32_t i = 0; i < list.windows_len; ++i) {
                xcb_change_window_attributes(follower, list.windows[i], XCB_CW_EVENT_MASK, &windowEvents);
            }
            xcb_ewmh_get_windows_reply_wipe(&list);
        }
        std::free(xcb_get_input_focus_reply(follower, xcb_get_input_focus(follower), nullptr));
    }
    // Every event the window manager's changes so far sent to the follower, taken and dropped.
    long followedEvents = 0;
    const auto takeFollowedEvents = [&] {
        if (!follower) return;
        std::free(xcb_get_input_focus_reply(follower, xcb_get_input_focus(follower), nullptr));
        while (auto* event = xcb_poll_for_queued_event(follower)) {
            ++followedEvents;
            std::free(event);
        }
    };
    const std::array<std::uint32_t, 2> desktops{1, 2};
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    ThreadUsageTotals switcherUsage;
    std::vector<std::chrono::nanoseconds> pressCpu;
    // Whether the presses are the counted ones (see `countedSwitcherPress`).
    bool countingPresses = false;
    const auto switchOnPress = [&](std::size_t which) {
        const auto deadline = std::chrono::steady_clock::now() + pressTimeout;
        world->typeChord({controlKey, altKey}, baselineKeys[which]);
        // The switcher's own CPU time from here on, its waits included, as the program's turns are.
        const auto start = ThreadUsageTotals::now();
        std::optional<CountedCalls> counted;
        counted.emplace();
        const auto count = [&] {
            counted.reset();
            pressCpu.push_back(switcherUsage.addSince(start));
        };
        const auto waitForSwitch = [&] {
            bool sent = false;
            while (std::chrono::steady_clock::now() < deadline) {
                xcb_generic_event_t* event = xcb_poll_for_event(connection);
                if (!event) {
                    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
                    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                    ::poll(&descriptor, 1, followsEveryWindow ? static_cast<int>(std::max<std::int64_t>(left.count(), 1)) : 5);
                    continue;
                }
                const auto type = event->response_type & 0x7F;
                bool done = false;
                if (type == XCB_KEY_PRESS && !sent) {
                    xcb_ewmh_request_change_current_desktop(&ewmh, 0, desktops[which], XCB_CURRENT_TIME);
                    xcb_ewmh_request_change_active_window(&ewmh, 0, world->windows[which], XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                                          XCB_CURRENT_TIME, XCB_WINDOW_NONE);
                    xcb_flush(connection);
                    sent = true;
                } else if (type == XCB_PROPERTY_NOTIFY && sent &&
                           reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == ewmh._NET_ACTIVE_WINDOW) {
                    xcb_window_t active = XCB_WINDOW_NONE;
                    xcb_ewmh_get_active_window_reply(&ewmh, xcb_ewmh_get_active_window(&ewmh, 0), &active, nullptr);
                    done = active == world->windows[which];
                }
                std::free(event);
                if (done) {
                    takeFollowedEvents();
                    count();
                    return true;
                }
            }
            count();
            return false;
        };
        // Through its address, as the program's turns are, so the two are never folded into one.
        using Wait = decltype(waitForSwitch);
        const auto press = countingPresses ? &countedSwitcherPress<Wait> : &switcherPress<Wait>;
        return press(waitForSwitch);
    };
    // Each press changes the active window: the first one goes to the window not active now.
    xcb_window_t active = XCB_WINDOW_NONE;
    xcb_ewmh_get_active_window_reply(&ewmh, xcb_ewmh_get_active_window(&ewmh, 0), &active, nullptr);
    std::size_t next = active == world->windows[0] ? 1 : 0;
    bool failed = !switchOnPress(next) || !switchOnPress(1 - next);
    switcherUsage = {};
    followedEvents = 0;
    pressCpu.clear();
    resetCalls();
    {
        const RoundTripCount count({connection});
        countingPresses = counted;
        for (auto _ : state) {
            if (failed || !switchOnPress(next)) {
                failed = true;
                break;
            }
            next = 1 - next;
        }
        count.report(state);
    }
    const auto presses = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    switcherUsage.report(state, "switcher");
    state.counters["switcherCpuMedianMs"] = medianMs(pressCpu);
    reportCalls(state, "switcher");
    if (follower) state.counters["followedEvents"] = static_cast<double>(followedEvents) / presses;
    if (failed) state.SkipWithError("The baseline's press did not focus the window.");
    for (const auto key : baselineKeys) {
        xcb_ungrab_key(connection, key, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    }
    if (follower) xcb_disconnect(follower);
    xcb_ewmh_connection_wipe(&ewmh);
    xcb_disconnect(connection);
}

void BM_BaselineBareXcbSwitcherKeyPress(benchmark::State& state) { runBareSwitcher(state, false); }
BENCHMARK(BM_BaselineBareXcbSwitcherKeyPress)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->ArgName("windows")->Arg(2)->Arg(250)->Arg(1000);

void BM_BaselineEventFedXcbSwitcherKeyPress(benchmark::State& state) { runBareSwitcher(state, true); }
BENCHMARK(BM_BaselineEventFedXcbSwitcherKeyPress)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->ArgName("windows")->Arg(2)->Arg(250)->Arg(1000);

// The event-fed switcher's presses callgrind collects, as many as `BM_CountedX11Presses` counts,
// after the same warm-up: its instructions beside the program's.
void BM_CountedEventFedSwitcherPresses(benchmark::State& state) { runBareSwitcher(state, true, true); }
BENCHMARK(BM_CountedEventFedSwitcherPresses)
    ->Unit(benchmark::kMillisecond)->ArgName("windows")->Arg(2)->Arg(250)->Arg(1000)->Iterations(countedPressCount);

}  // namespace
}  // namespace torvane::x11_key_press_round_trip_bench
