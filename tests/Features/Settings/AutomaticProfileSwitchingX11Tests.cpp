// Automatic profile switching over a real X server's screens: a monitor that RandR reports plugged
// in reaches the display reconciliation as a screen change. The test starts its own Xvfb and
// defines the monitor through RandR itself, as a driver would report an external display.

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Features/Settings/AutomaticProfileSwitchingController.hpp"
#include "Features/Settings/ProfileSwitching.hpp"
#include "OS/Simulated/SimulatedPowerSources.hpp"
#include "OS/X11/X11Desktop.hpp"
#include "OS/X11/X11Screens.hpp"
#include "Settings/SettingsStoreFixture.hpp"
#include "TestSupport/X11TestServer.hpp"

namespace torvane {
namespace {

using namespace std::chrono_literals;

class AutomaticProfileSwitchingX11Test : public testing::SettingsStoreFixture {
protected:
    void SetUp() override {
        std::string reason;
        // A server of its own: the monitors it defines must not reach other tests.
        server_ = testing::X11TestServer::start({.desktopCount = 1, .width = 3840, .height = 1080}, reason);
        if (!server_) GTEST_SKIP() << reason;
        connection_ = xcb_connect(server_->displayName().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection_), 0);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        free(xcb_randr_query_version_reply(connection_, xcb_randr_query_version(connection_, 1, 5), nullptr));

        writeDocument(documentWithProfiles({{"home", "Home"}, {"work", "Work"}}));
        makeStore();
        store->activateProfile("home");
        auto desktop = os::X11Desktop::open(clock, executor, server_->desktopOptions(directory.path()));
        ASSERT_TRUE(desktop) << desktop.error();
        desktop_ = std::move(*desktop);
    }

    void TearDown() override {
        controller_.reset();
        desktop_.reset();
        if (connection_) xcb_disconnect(connection_);
    }

    xcb_atom_t atom(const std::string& name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return result;
    }

    // A 1920 × 1080 monitor at `x`, showing `output` (none: a monitor of its own).
    void setMonitor(const std::string& name, std::int16_t x, xcb_randr_output_t output = XCB_NONE) {
        const int outputCount = output == XCB_NONE ? 0 : 1;
        std::vector<std::uint8_t> bytes(sizeof(xcb_randr_monitor_info_t) + outputCount * sizeof(xcb_randr_output_t));
        auto* info = reinterpret_cast<xcb_randr_monitor_info_t*>(bytes.data());
        info->name = atom(name);
        info->primary = x == 0;
        info->automatic = 0;
        info->nOutput = static_cast<std::uint16_t>(outputCount);
        info->x = x;
        info->y = 0;
        info->width = 1920;
        info->height = 1080;
        info->width_in_millimeters = 340;
        info->height_in_millimeters = 190;
        if (outputCount) *reinterpret_cast<xcb_randr_output_t*>(info + 1) = output;
        auto* error = xcb_request_check(connection_, xcb_randr_set_monitor_checked(connection_, root_, info));
        EXPECT_EQ(error, nullptr) << "SetMonitor " << name;
        free(error);
    }

    AutomaticProfileSwitchingController& makeController() {
        auto environment = DisplayEnvironmentClient::live(powerSources_, desktop_->screens());
        // Xvfb's machine has no battery; this one is a laptop.
        environment.isPortableMac = [] { return true; };
        controller_ = std::make_unique<AutomaticProfileSwitchingController>(AutomaticProfileSwitchingController::Dependencies{
            .settingsStore = *store,
            .userDefaults = userDefaults,
            .displayEnvironment = environment,
            .screens = desktop_->screens(),
            .context = TaskContext(executor, clock),
            .switchProfile = [this](const std::string& id) { return switchToProfile(*store, id, {}); },
            .recordEnabledChange = [](bool) {},
        });
        return *controller_;
    }

    // Reads the server's events until `done` holds; false after a bound.
    bool settle(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            desktop_->processEvents();
            executor.runUntilIdle();
            if (done()) return true;
            pollfd descriptor{desktop_->connection().fileDescriptor(), POLLIN, 0};
            ::poll(&descriptor, 1, 20);
        }
        return true;
    }

    std::unique_ptr<testing::X11TestServer> server_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    os::SimulatedPowerSources powerSources_;
    std::unique_ptr<os::X11Desktop> desktop_;
    std::unique_ptr<AutomaticProfileSwitchingController> controller_;
};

// Xvfb's own output ("screen") is not a laptop panel, so the set-up is external throughout: the
// monitor change must still reach the reconciliation, which waits 0.75 s and then switches nothing.
TEST_F(AutomaticProfileSwitchingX11Test, AMonitorAddedThroughRandrReachesTheReconciliation) {
    AutomaticProfileSwitchingConfiguration{true, "work", "home"}.save(userDefaults);
    int changes = 0;
    const auto counting = desktop_->screens().observeScreenChanges([&] { ++changes; });
    auto& subject = makeController();
    subject.start();
    EXPECT_EQ(subject.currentDisplaySetup(), AutomaticProfileDisplaySetup::externalDisplay);
    EXPECT_EQ(store->activeProfileID(), "work") << "the start switches to the set-up's profile at once";
    store->activateProfile("home");
    EXPECT_FALSE(subject.hasPendingReconciliation());

    setMonitor("HDMI-1", 1920);
    ASSERT_TRUE(settle([&] { return changes > 0; })) << "RandR reports the new monitor";
    EXPECT_TRUE(subject.hasPendingReconciliation());
    EXPECT_EQ(static_cast<os::X11Screens&>(desktop_->screens()).monitors().size(), 2u);
    clock.advance(750ms);
    executor.runUntilIdle();
    EXPECT_FALSE(subject.hasPendingReconciliation());
    EXPECT_EQ(store->activeProfileID(), "home") << "the set-up did not change, so a profile chosen by hand stays";
}

}  // namespace
}  // namespace torvane
