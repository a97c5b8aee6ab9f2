#include "OS/X11/X11EventMonitors.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace torvane::os::x11_event_monitors_tests {
namespace {

KeyEvent keyDown(KeyCode keyCode) { return KeyEvent{.type = EventType::keyDown, .keyCode = keyCode}; }

struct MonitorsFixture {
    X11EventMonitors monitors;
    std::vector<std::string> log;

    EventMonitorToken global(std::string name, EventMask mask = keyboardEventMask, std::function<void()> also = {}) {
        const auto token = monitors.addGlobalMonitor(mask, [this, name, also](const KeyEvent& event) {
            log.push_back(name + " " + std::to_string(event.keyCode));
            if (also) also();
        });
        EXPECT_TRUE(token);
        return *token;
    }
    // A local monitor that answers with the key code `step` on, or drops the event for a `step` of 0.
    EventMonitorToken local(std::string name, KeyCode step, EventMask mask = keyboardEventMask) {
        const auto token = monitors.addLocalMonitor(mask, [this, name, step](KeyEvent event) -> std::optional<KeyEvent> {
            log.push_back(name + " " + std::to_string(event.keyCode));
            if (step == 0) return std::nullopt;
            event.keyCode = static_cast<KeyCode>(event.keyCode + step);
            return event;
        });
        EXPECT_TRUE(token);
        return *token;
    }
};

// With another app's window focused the global monitors see the event, each the event as it came;
// with the program's own, the local ones, in the order added, each what the one before answered,
// until one drops it. Masks leave monitors out.
TEST(X11EventMonitorsTest, TheFocusedWindowChoosesGlobalOrLocalMonitorsAndLocalOnesPassTheirAnswerOn) {
    MonitorsFixture fixture;
    fixture.local("plusTen", 10);
    fixture.global("globalA");
    fixture.global("keyUpOnly", eventMaskBit(EventType::keyUp));
    fixture.local("plusOne", 1);
    fixture.local("keyUpOnlyLocal", 5, eventMaskBit(EventType::keyUp));
    fixture.global("globalB");
    fixture.local("dropper", 0);
    fixture.local("afterDrop", 1);

    fixture.monitors.dispatch(keyDown(1), false);
    EXPECT_EQ(fixture.log, (std::vector<std::string>{"globalA 1", "globalB 1"}));
    fixture.log.clear();
    fixture.monitors.dispatch(keyDown(1), true);
    EXPECT_EQ(fixture.log, (std::vector<std::string>{"plusTen 1", "plusOne 11", "dropper 12"}));
}

// A handler that removes a monitor after it keeps the event from it; one it adds waits for the
// next event.
TEST(X11EventMonitorsTest, MonitorsAHandlerRemovesOrAddsHoldForTheRestOfTheSameEvent) {
    MonitorsFixture fixture;
    EventMonitorToken second{};
    bool changed = false;
    fixture.global("first", keyboardEventMask, [&] {
        if (std::exchange(changed, true)) return;
        fixture.monitors.removeMonitor(second);
        fixture.global("added");
    });
    second = fixture.global("second");
    fixture.global("third");
    fixture.monitors.dispatch(keyDown(1), false);
    EXPECT_EQ(fixture.log, (std::vector<std::string>{"first 1", "third 1"}));
    fixture.log.clear();
    fixture.monitors.dispatch(keyDown(2), false);
    EXPECT_EQ(fixture.log, (std::vector<std::string>{"first 2", "third 2", "added 2"}));
}

}  // namespace
}  // namespace torvane::os::x11_event_monitors_tests
