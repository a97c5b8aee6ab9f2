// A shortcut on the real desktop of an X server of the benchmark's own (the tests' Xvfb with
// openbox): from a key press posted through XTest to the window focused on another desktop (the
// window manager's active window changed), through the program's keyboard and window server, beside
// a bare libxcb client that grabs the key and asks the window manager for the same focus itself.

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/X11/X11Desktop.hpp"
#include "OS/X11/X11Keyboard.hpp"
#include "TestSupport/TemporaryDirectory.hpp"
#include "TestSupport/X11TestServer.hpp"
#include "X11BenchDesktop.hpp"

namespace torvane::x11_keyboard_bench {
namespace {

constexpr xcb_keycode_t controlKey = 37, altKey = 64, kKey = 45, jKey = 44;

// The server, one app with a window on desktop 1 and one on desktop 2, and the user's connection.
struct KeyboardBenchWorld : bench::X11BenchDesktop {
    KeyboardBenchWorld() {
        server = testing::X11TestServer::start({.desktopCount = 4}, unavailableReason);
        if (!server) return;
        client = server->startClient();
        client->readLine();
        for (const auto* desktop : {"1", "2"}) {
            client->writeLine(std::string("open Bench ") + desktop + " 40 40 640 480 Bench window");
            const auto answer = client->readLine();
            if (answer && answer->starts_with("opened ")) windows.push_back(static_cast<xcb_window_t>(std::stoul(answer->substr(7))));
        }
        openDesktop(true);
    }

    // The user presses Control, Alt and the key, and lets them go.
    void typeChord(xcb_keycode_t key) const { X11BenchDesktop::typeChord({controlKey, altKey}, key); }

    std::unique_ptr<testing::ChildProcess> client;
};

KeyboardBenchWorld& world() {
    static KeyboardBenchWorld shared;
    return shared;
}

bool ready(benchmark::State& state) {
    if (world().keyboard && world().windows.size() == 2 && world().user) return true;
    state.SkipWithError(world().unavailableReason.empty() ? "the bench windows did not open" : world().unavailableReason.c_str());
    return false;
}

// The program's road: the hot key's grab, its handler, and the window server's focus of a window on
// another desktop, answered once the window manager reports it active.
void BM_X11HotKeyToFocusedWindow(benchmark::State& state) {
    if (!ready(state)) return;
    auto& shared = world();
    auto& connection = shared.desktop->connection();
    auto& server = shared.desktop->privateWindowServer();
    const auto skyLight = server.openImage(os::PrivateImagePath::skyLight);
    const auto setFront = std::get<os::WindowServerSetFrontProcessFunction>(
        *server.lookupSymbol(*skyLight, os::PrivateSymbolName::windowServerSetFrontProcess));
    const auto pid = shared.client->pid();
    bool pressed = false;
    const auto handler = shared.keyboard->hotKeys().installHotKeyHandler([&](const os::HotKeyEvent& event) {
        if (event.kind == os::HotKeyEventKind::pressed) pressed = true;
        return os::noErr;
    });
    const auto hotKey = shared.keyboard->hotKeys().registerHotKey(
        os::vk::k, os::CarbonModifier::controlKey | os::CarbonModifier::optionKey, {0x42454E43, 1});
    if (!hotKey) {
        state.SkipWithError("the hot key could not be registered");
        return;
    }
    bool turn = false;
    std::int64_t failures = 0;
    for (auto _ : state) {
        turn = !turn;
        pressed = false;
        shared.typeChord(kKey);
        if (!connection.waitUntil([&] { return pressed; }, std::chrono::steady_clock::now() + std::chrono::seconds(5)) ||
            setFront.call(os::ProcessSerialNumber{0, static_cast<std::uint32_t>(pid)},
                          shared.windows[turn ? 0 : 1], 0x200) != 0) {
            ++failures;
        }
    }
    shared.keyboard->hotKeys().unregisterHotKey(*hotKey);
    shared.keyboard->hotKeys().removeHotKeyHandler(*handler);
    state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_X11HotKeyToFocusedWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: a bare libxcb client grabs the key and, on its press, switches the desktop and
// activates the window through EWMH messages, until the active window property names it.
void BM_BareXcbHotKeyToFocusedWindow(benchmark::State& state) {
    if (!ready(state)) return;
    auto& shared = world();
    xcb_connection_t* bare = xcb_connect(shared.server->displayName().c_str(), nullptr);
    xcb_ewmh_connection_t ewmh;
    xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(bare, &ewmh), nullptr);
    const auto root = xcb_setup_roots_iterator(xcb_get_setup(bare)).data->root;
    const std::uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(bare, root, XCB_CW_EVENT_MASK, &propertyChanges);
    xcb_grab_key(bare, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, jKey, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // The grab is in place before the first key press.
    std::free(xcb_get_input_focus_reply(bare, xcb_get_input_focus(bare), nullptr));
    const auto activeWindow = [&] {
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_ewmh_get_active_window_reply(&ewmh, xcb_ewmh_get_active_window(&ewmh, 0), &window, nullptr);
        return window;
    };
    // Every event until `done` holds, within five seconds.
    const auto waitFor = [&](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            while (auto* event = xcb_poll_for_event(bare)) {
                const bool isDone = done(*event);
                std::free(event);
                if (isDone) return true;
            }
            pollfd descriptor{xcb_get_file_descriptor(bare), POLLIN, 0};
            ::poll(&descriptor, 1, 5);
        }
        return false;
    };
    bool turn = false;
    std::int64_t failures = 0;
    for (auto _ : state) {
        turn = !turn;
        const auto target = shared.windows[turn ? 0 : 1];
        shared.typeChord(jKey);
        const bool focused =
            waitFor([](const xcb_generic_event_t& event) { return (event.response_type & 0x7F) == XCB_KEY_PRESS; }) && [&] {
                std::uint32_t desktop = 0;
                xcb_ewmh_get_wm_desktop_reply(&ewmh, xcb_ewmh_get_wm_desktop(&ewmh, target), &desktop, nullptr);
                xcb_ewmh_request_change_current_desktop(&ewmh, 0, desktop, XCB_CURRENT_TIME);
                xcb_ewmh_request_change_active_window(&ewmh, 0, target, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME,
                                                      XCB_WINDOW_NONE);
                xcb_flush(bare);
                return activeWindow() == target || waitFor([&](const xcb_generic_event_t& event) {
                           return (event.response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
                                  reinterpret_cast<const xcb_property_notify_event_t&>(event).atom == ewmh._NET_ACTIVE_WINDOW &&
                                  activeWindow() == target;
                       });
            }();
        if (!focused) ++failures;
    }
    xcb_ungrab_key(bare, jKey, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    xcb_ewmh_connection_wipe(&ewmh);
    xcb_disconnect(bare);
    state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_BareXcbHotKeyToFocusedWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace torvane::x11_keyboard_bench
