/*
 * Checks when the keystroke overlay creates, fills, moves and closes its panel, using fake panels
 * that log each call as text and a simulated two-display desktop. A test begins a replay or
 * persistent presentation, sends key changes, and takes the log through calls(), which also runs
 * due work. Time moves only when a test advances the clock, so the dismissal delay is checked to
 * the millisecond. The trust flag and front process are read through callbacks, so a test can
 * change them between two key presses.
 */
#include <gtest/gtest.h>

#include "Features/ShortcutReplay/ShortcutReplayKeystrokeOverlayController.hpp"
#include "Features/Switching/SwitchingTestSupport.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"

namespace torvane::shortcut_replay_keystroke_overlay_controller_tests {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
using Key = ShortcutReplayPhysicalKey;
using Kind = ShortcutReplayKeystrokeKind;

// Panels that write what is done to them into one list: "make 1", "show ⇧ A", "dismiss", "frame 2".
class RecordingPanels final : public ShortcutReplayKeystrokePanelFactory {
public:
    class Panel final : public ShortcutReplayKeystrokePanel {
    public:
        // Panels write to the factory's list through this reference, so the factory must outlive
        // them. The fixture declares panels before overlay, and members are destroyed in reverse,
        // which keeps this true.
        Panel(RecordingPanels& owner) : owner_(owner) {}
        void show(const std::vector<ShortcutReplayKeystrokePart>& parts) override {
            std::string line = "show";
            for (const auto& part : parts) line += " " + part.text;
            owner_.calls.push_back(line);
        }
        void dismissAll() override { owner_.calls.push_back("dismiss"); }
        void reset() override { owner_.calls.push_back("reset"); }
        void setAnchor(ShortcutReplayKeystrokeOverlayAnchor anchor) override {
            owner_.calls.push_back("anchor " + std::string(rawValue(anchor)));
        }
        void setScreenFrame(const Rect& frame) override { owner_.calls.push_back("frame " + owner_.screenName(frame)); }
        void close() override { owner_.calls.push_back("close"); }

    private:
        RecordingPanels& owner_;
    };

    std::unique_ptr<ShortcutReplayKeystrokePanel> makePanel(const Rect& frame, ShortcutReplayKeystrokeOverlayAnchor) override {
        calls.push_back("make " + screenName(frame));
        return std::make_unique<Panel>(*this);
    }
    // Gives the one-based position of the display whose frame matches exactly, or "?" for any
    // other frame, so a wrong frame shows up in the log.
    std::string screenName(const Rect& frame) const {
        for (std::size_t index = 0; index < screens.size(); ++index) {
            if (screens[index] == frame) return std::to_string(index + 1);
        }
        return "?";
    }

    std::vector<Rect> screens;
    Strings calls;
};

// Mail is in front with its focused window on the second display; the pointer is on the first.
class ShortcutReplayKeystrokeOverlayControllerTest : public ::testing::Test {
protected:
    ShortcutReplayKeystrokeOverlayControllerTest() {
        for (const auto& screen : world.desktop.screens().screens()) panels.screens.push_back(screen.frame);
    }

    Strings calls() {
        world.clock.advance(0ms);
        return std::exchange(panels.calls, {});
    }
    // at(0) throws for a token without a key, so a mistyped token fails the test rather than
    // sending no key.
    static Key key(const char* token) { return Key::keys(token).at(0); }

    os::SimulatedWorld world{testing::twoDisplayDesktop().frontmost("Mail")};
    RecordingPanels panels;
    FocusedWindowScreenResolver resolver{world.desktop.accessibility(), world.desktop.screens()};
    bool trusted = true;
    os::ProcessID front = 602;
    ShortcutReplayKeystrokeOverlayController overlay{{.panels = panels,
                                                      .accessibility = world.desktop.accessibility(),
                                                      .screens = world.desktop.screens(),
                                                      .focusedWindowScreenResolver = resolver,
                                                      .isAccessibilityTrusted = [this] { return trusted; },
                                                      .frontmostProcessIdentifier = [this] { return front; },
                                                      .context = TaskContext(world.executor, world.clock)}};
};

TEST_F(ShortcutReplayKeystrokeOverlayControllerTest, AShortPressStaysASecondOnTheFocusedWindowsScreen) {
    overlay.keyDown({key("a")}, Kind::transient);
    EXPECT_EQ(calls(), Strings{});
    overlay.beginReplayPresentation();
    EXPECT_EQ(calls(), (Strings{"make 2", "reset"}));
    overlay.keyDown({key("a")}, Kind::transient);
    world.clock.advance(50ms);
    overlay.keyUp({key("a")});
    EXPECT_EQ(calls(), Strings{"show A"});
    // The second counts from the key press, not the release: 50 + 949 leaves it at 999 ms, and the
    // next millisecond dismisses the key.
    world.clock.advance(949ms);
    EXPECT_EQ(calls(), Strings{});
    world.clock.advance(1ms);
    EXPECT_EQ(calls(), Strings{"dismiss"});
    overlay.endReplayPresentation();
    EXPECT_EQ(calls(), (Strings{"reset", "close"}));
    overlay.keyDown({key("a")}, Kind::transient);
    EXPECT_EQ(calls(), Strings{});
}

TEST_F(ShortcutReplayKeystrokeOverlayControllerTest, AHeldKeyEndsThePendingSecondAtOnce) {
    overlay.beginPersistentPresentation();
    overlay.keyDown({key("a")}, Kind::transient);
    overlay.keyUp({key("a")});
    world.clock.advance(500ms);
    // The press of a would be dismissed at 1000 ms. Shift arrives at 500 ms, replaces it on the
    // panel and ends that wait, so two more seconds pass without a call; a held key leaves on its
    // release.
    overlay.keyDown({key("shift")}, Kind::held);
    EXPECT_EQ(calls(), (Strings{"make 2", "show A", "show \u21E7"}));
    world.clock.advance(2s);
    EXPECT_EQ(calls(), Strings{});
    overlay.keyUp({key("shift")});
    EXPECT_EQ(calls(), Strings{"dismiss"});

    // The Hyper keycap is relabelled in place.
    overlay.keyDown({key("hyper")}, Kind::held);
    overlay.setHyperKeyLabel(ShortcutReplayHyperKeyLabel::capsLock);
    EXPECT_EQ(calls(), (Strings{"show Hyper", "show Caps Lock"}));
}

TEST_F(ShortcutReplayKeystrokeOverlayControllerTest, ThePanelStaysWhileEitherPresentationNeedsIt) {
    overlay.beginPersistentPresentation();
    overlay.beginReplayPresentation();
    overlay.keyDown({key("b")}, Kind::held);
    overlay.endReplayPresentation();
    // The second presentation reuses the panel, hence one "make". Ending the replay resets the
    // keys, b included, but does not close the panel because the persistent presentation is still
    // active.
    EXPECT_EQ(calls(), (Strings{"make 2", "reset", "show B", "reset"}));
    EXPECT_TRUE(overlay.isShown());
    EXPECT_TRUE(overlay.displayState().heldKeys.empty());
    overlay.beginReplayPresentation();
    overlay.endPersistentPresentation();
    EXPECT_TRUE(overlay.isShown());
    overlay.endReplayPresentation();
    EXPECT_FALSE(overlay.isShown());
    EXPECT_EQ(calls().back(), "close");
}

TEST_F(ShortcutReplayKeystrokeOverlayControllerTest, WithoutTrustThePanelGoesWhereThePointerIs) {
    trusted = false;
    overlay.beginReplayPresentation();
    EXPECT_EQ(calls().front(), "make 1");
    trusted = true;
    // The screen is looked up again on a key press, so gaining trust moves the existing panel to
    // the focused window's display before the key is shown.
    overlay.keyDown({key("a")}, Kind::held);
    EXPECT_EQ(calls(), (Strings{"frame 2", "show A"}));
}

TEST_F(ShortcutReplayKeystrokeOverlayControllerTest, AnAppThatDoesNotAnswerIsNotAskedAgainWhileInFront) {
    const auto mail = world.desktop.accessibility().applicationElement(602);
    world.desktop.accessibility().failAttributeRead(mail, os::AXAttribute::focusedWindow, os::AXError::cannotComplete);
    overlay.beginReplayPresentation();
    EXPECT_EQ(calls().front(), "make 1");
    // The fault is removed so that a new read would succeed and log "frame 2". Its absence after
    // the next key shows that the app was not asked.
    world.desktop.accessibility().clearAttributeFaults();
    overlay.keyDown({key("a")}, Kind::held);
    EXPECT_EQ(calls(), Strings{"show A"}) << "the hung app is skipped, typing does not wait on it again";
    // Another process in front ends the skip. On returning to 602 the window is read again, and
    // the panel moves to display 2 before c is shown.
    front = 601;
    overlay.keyDown({key("b")}, Kind::held);
    front = 602;
    overlay.keyDown({key("c")}, Kind::held);
    EXPECT_EQ(calls(), (Strings{"show A B", "frame 2", "show A B C"}));
}

}  // namespace
}  // namespace torvane::shortcut_replay_keystroke_overlay_controller_tests
