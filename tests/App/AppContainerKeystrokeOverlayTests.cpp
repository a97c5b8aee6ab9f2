// The keystroke overlay in the program: a replay's keys reach the overlay's panel, a Qt Quick window
// that draws them as keycaps, and the panel goes when the replay ends.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickView>

#include <filesystem>
#include <fstream>

#include "App/AppContainer.hpp"
#include "AppContainerTestSupport.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"

namespace torvane::app_container_keystroke_overlay_tests {
namespace {

using testing::processEventsUntil;

// The visible windows that draw the keystroke overlay.
int keystrokeWindows() {
    int count = 0;
    for (auto* window : QGuiApplication::topLevelWindows()) {
        auto* view = qobject_cast<QQuickView*>(window);
        count += view != nullptr && view->isVisible() && view->source().fileName() == QStringLiteral("ShortcutReplayKeystrokeView.qml");
    }
    return count;
}

TEST_F(AppContainerTest, AReplaysKeysAreDrawnAsKeycapsWhileItPlays) {
    AppContainer container(options());
    AppSettings settings = container.settings().settings();
    settings.isShortcutReplayEnabled = true;
    settings.hasCompletedOnboarding = true;
    container.settings().setSettings(settings);
    container.start();
    auto& replay = container.shortcutReplay().controller();
    replay.setKeystrokeOverlayMode(ShortcutReplayKeystrokeOverlayMode::duringReplay);
    const auto file = container.settings().settingsFileURL().parent_path() / "Shortcut Replays" / "hold.tvreplay";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "name \"Hold\"\npress shift+x for 400ms\n";

    auto playback = replay.play(file, 0);
    ASSERT_TRUE(playback.has_value()) << replay.statusMessage().value();
    auto& overlay = container.shortcutReplay().keystrokeOverlay();
    ASSERT_TRUE(processEventsUntil([&] { return overlay.isShown() && !overlay.displayState().heldKeys.empty(); }));
    EXPECT_EQ(keystrokeWindows(), 1) << "the panel is on screen";
    ASSERT_TRUE(processEventsUntil([&] { return playback->isDone(); }));
    EXPECT_FALSE(overlay.isShown()) << "the panel goes with the replay";
    EXPECT_EQ(keystrokeWindows(), 0);
    container.stop();
}

}  // namespace
}  // namespace torvane::app_container_keystroke_overlay_tests
