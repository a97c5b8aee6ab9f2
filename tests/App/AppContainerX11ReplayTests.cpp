// A replay in the program on a real X server: the container on the X11 desktop of the test's own
// server (Xvfb with openbox), a replay file beside the settings file that presses the shortcut the
// settings give an app, and the window manager's word that the app's window came forward.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "App/AppContainer.hpp"
#include "AppContainerX11Test.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"

namespace torvane::app_container_x11_replay_tests {
namespace {

namespace fs = std::filesystem;
using testing::processEventsUntil;

using AppContainerX11ReplayTest = testing::AppContainerX11Test;

TEST_F(AppContainerX11ReplayTest, AReplayOfTheShortcutTheSettingsGiveWriterBringsItsWindowForward) {
    fs::create_directories(root_ / "data" / "applications");
    std::ofstream(root_ / "data" / "applications" / "org.example.Writer.desktop")
        << "[Desktop Entry]\nType=Application\nName=Writer\nExec=" << testing::X11TestServer::clientProgram().string()
        << "\nStartupWMClass=Writer\n";
    fs::create_directories(configFolder() / "Shortcut Replays");
    std::ofstream(configFolder() / "settings.json") << R"({"schemaVersion": 2, "global": {"hasCompletedOnboarding": true},
"profiles": [{"id": "home", "name": "Home", "settings": {"isShortcutReplayEnabled": true, "bindings": [
  {"id": "11111111-1111-4111-8111-111111111111", "app": {"bundleIdentifier": "org.example.Writer", "fallbackName": "Writer"},
   "keyBinding": "w", "isPinned": false, "displayOrder": 1}]}}]})";
    const auto replay = configFolder() / "Shortcut Replays" / "bring-writer.tvreplay";
    std::ofstream(replay) << "name \"Bring Writer\"\npress hyper+w for 50ms\nwait 100ms\n";

    // Reader in front on the first desktop, Writer on the third.
    const auto reader = openWindow("open Reader 0 200 150 640 480 Notes");
    const auto writer = openWindow("open Writer 2 100 100 640 480 Draft");
    ASSERT_FALSE(reader.empty());
    ASSERT_FALSE(writer.empty());
    ASSERT_TRUE(processEventsUntil([&] { return windowManagerState() == "desktop 0 active " + reader; }))
        << windowManagerState();

    auto options = this->options();
    options.desktopBackend = DesktopBackendRequest::x11WhenAvailable;
    AppContainer container(options);
    container.start();
    ASSERT_TRUE(processEventsUntil([&] { return !container.shortcutReplay().controller().files().empty(); }))
        << "the replay file is listed";

    auto playback = container.shortcutReplay().controller().play(replay, 0);
    ASSERT_TRUE(playback.has_value()) << container.shortcutReplay().controller().statusMessage().value();
    ASSERT_TRUE(processEventsUntil([&] { return playback->isDone(); }));
    EXPECT_EQ(playback->result(), ShortcutReplayPlaybackResult::completed());
    EXPECT_TRUE(processEventsUntil([&] { return windowManagerState() == "desktop 2 active " + writer; }))
        << "the window manager shows \"" << windowManagerState() << "\", not Writer's window " << writer;
    EXPECT_TRUE(container.shortcutReplay().eventPoster().pressedKeys().empty());
    container.stop();
}

}  // namespace
}  // namespace torvane::app_container_x11_replay_tests
