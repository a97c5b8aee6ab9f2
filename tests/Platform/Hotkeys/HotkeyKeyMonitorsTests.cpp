// The hot-key engine's key monitors on their own, over the simulated keyboard.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GlobalHotkeyEngineTestSupport.hpp"
#include "Platform/Hotkeys/HotkeyKeyMonitors.hpp"

namespace torvane::hotkey_key_monitors_tests {
namespace {

using namespace torvane::testing;

// Runs the monitors over the keyboard of the engine fixture, with a handler that keeps a list of
// the key codes it was given.
class HotkeyKeyMonitorsTests : public GlobalHotkeyEngineTest {
protected:
    // The handler captures this, so it writes into the fixture's own list, and it hands each event
    // back unchanged.
    void installRecording() {
        monitors.install([this](const os::KeyEvent& event) -> std::optional<os::KeyEvent> {
            seen.push_back(event.keyCode);
            return event;
        });
    }

    HotkeyKeyMonitors monitors{keyboard().eventMonitors()};
    std::vector<os::KeyCode> seen;
};

TEST_F(HotkeyKeyMonitorsTests, HandsEveryKeyToTheHandlerUntilRemoved) {
    installRecording();
    EXPECT_TRUE(monitors.isInstalled());
    press(vk::k);
    release(vk::k);
    // How many calls one key makes is left open; the list must only be non-empty and hold nothing
    // but K.
    EXPECT_FALSE(seen.empty());
    EXPECT_TRUE(std::ranges::all_of(seen, [](os::KeyCode code) { return code == vk::k; }));

    monitors.remove();
    EXPECT_FALSE(monitors.isInstalled());
    // Emptied after the removal, so whatever turns up next could only come from J.
    seen.clear();
    press(vk::j);
    release(vk::j);
    EXPECT_TRUE(seen.empty());
}

TEST_F(HotkeyKeyMonitorsTests, InstallingAgainReplacesTheHandler) {
    installRecording();
    int replaced = 0;
    monitors.install([&replaced](const os::KeyEvent& event) -> std::optional<os::KeyEvent> {
        ++replaced;
        return event;
    });
    press(vk::k);
    // The first handler would have noted K here, so an empty list shows it was replaced rather
    // than joined.
    EXPECT_TRUE(seen.empty());
    EXPECT_GT(replaced, 0);
}

}  // namespace
}  // namespace torvane::hotkey_key_monitors_tests
