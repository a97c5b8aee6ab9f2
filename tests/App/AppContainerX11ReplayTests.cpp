// A replay in the program on a real X server: the container on the X11 desktop of the test's own
// server (Xvfb with openbox), a replay file beside the settings file that presses the shortcut the
// settings give an app, and the window manager's word that the app's window came forward.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "App/AppContainer.hpp"
#include "AppContainerTestSupport.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"
#include "TestSupport/ChildProcess.hpp"
#include "TestSupport/X11TestServer.hpp"

namespace torvane::app_container_x11_replay_tests {
namespace {

namespace fs = std::filesystem;
using testing::processEventsUntil;

class AppContainerX11ReplayTest : public AppContainerTest {
protected:
    void SetUp() override {
        AppContainerTest::SetUp();
        std::string reason;
        server_ = testing::X11TestServer::shared(reason);
        if (!server_) GTEST_SKIP() << reason;
        environment_.set("DISPLAY", server_->displayName());
        environment_.set("XDG_SESSION_TYPE", "x11");
        environment_.set("WAYLAND_DISPLAY", std::nullopt);
        // Only the desktop entries the test writes.
        environment_.set("XDG_DATA_DIRS", (root_ / "none").string());
    }

    // A client of the test's own that opens one window; its window id.
    std::string openWindow(const std::string& line) {
        clients_.push_back(server_->startClient());
        auto& client = *clients_.back();
        const auto ready = client.readLine();
        EXPECT_TRUE(ready && ready->starts_with("ready")) << ready.value_or("no answer");
        client.writeLine(line);
        const auto opened = client.readLine();
        EXPECT_TRUE(opened && opened->starts_with("opened ")) << opened.value_or("no answer");
        return opened && opened->starts_with("opened ") ? opened->substr(7) : std::string();
    }
    // What the window manager says: "desktop <n> active <window>".
    std::string windowManagerState() {
        auto& client = *clients_.front();
        client.writeLine("state");
        return client.readLine().value_or("");
    }

    testing::X11TestServer* server_ = nullptr;
    std::vector<std::unique_ptr<testing::ChildProcess>> clients_;
};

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
    ASSERT_TRUE(processEventsUntil([&] { return !container.shortcutReplayController().files().empty(); }))
        << "the replay file is listed";

    auto playback = container.shortcutReplayController().play(replay, 0);
    ASSERT_TRUE(playback.has_value()) << container.shortcutReplayController().statusMessage().value();
    ASSERT_TRUE(processEventsUntil([&] { return playback->isDone(); }));
    EXPECT_EQ(playback->result(), ShortcutReplayPlaybackResult::completed());
    EXPECT_TRUE(processEventsUntil([&] { return windowManagerState() == "desktop 2 active " + writer; }))
        << "the window manager shows \"" << windowManagerState() << "\", not Writer's window " << writer;
    EXPECT_TRUE(container.shortcutReplayEventPoster().pressedKeys().empty());
    container.stop();
}

}  // namespace
}  // namespace torvane::app_container_x11_replay_tests
