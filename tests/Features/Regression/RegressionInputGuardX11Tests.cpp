// The input guard on a real X server (Xvfb): while it runs, the person's keyboard and mouse (the
// server's physical slave devices) are held by the program, so another client cannot grab them and
// their keys reach no window, while the replay's own keys do; a 2-second Escape hold on the held
// keyboard still stops the run, a 1.5-second one does not; the devices are free after the guard
// stops. The person's keys are typed through the physical keyboard device itself (XTest can post
// as a given device), not through the XTest devices the program posts with.

#include <gtest/gtest.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <string>
#include <vector>

#include "Features/Regression/RegressionInputEventTap.hpp"
#include "Features/Regression/RegressionInputGuard.hpp"
#include "Features/ShortcutReplay/ShortcutReplayEventPosting.hpp"
#include "OS/X11/X11KeyboardTestSupport.hpp"

namespace torvane::regression_input_guard_x11_tests {
namespace {

using os::EventSource;
using os::EventSourceStateID;

constexpr xcb_keycode_t escapeKey = 9;

class SilentOverlay final : public RegressionInputOverlayPresenting {
public:
    void show(const std::string&, bool) override {}
    void setCaseTitle(const std::string&) override {}
    void hide() override {}
};

struct PhysicalDevice {
    std::uint16_t id = 0;
    std::string name;
    bool isKeyboard = false;
};

// A second client on the server: it lists the physical devices, tries to grab them, and types
// through them as the person at the machine would.
class Person {
public:
    explicit Person(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
        free(xcb_input_xi_query_version_reply(connection_, xcb_input_xi_query_version(connection_, 2, 2), nullptr));
        firstInputEvent_ = xcb_get_extension_data(connection_, &xcb_input_id)->first_event;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        auto* reply = xcb_input_xi_query_device_reply(connection_, xcb_input_xi_query_device(connection_, XCB_INPUT_DEVICE_ALL), nullptr);
        for (auto it = xcb_input_xi_query_device_infos_iterator(reply); it.rem; xcb_input_xi_device_info_next(&it)) {
            const std::string name(xcb_input_xi_device_info_name(it.data),
                                   static_cast<std::size_t>(xcb_input_xi_device_info_name_length(it.data)));
            const bool keyboard = it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD;
            if ((keyboard || it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER) && !name.contains("XTEST")) {
                devices_.push_back({it.data->deviceid, name, keyboard});
            }
        }
        free(reply);
    }
    ~Person() { xcb_disconnect(connection_); }

    const std::vector<PhysicalDevice>& devices() const { return devices_; }
    std::uint16_t keyboard() const {
        for (const auto& device : devices_) {
            if (device.isKeyboard) return device.id;
        }
        return 0;
    }

    // Whether this client could grab the device now (it lets go at once when it could).
    bool canGrab(std::uint16_t device) {
        const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS;
        auto* reply = xcb_input_xi_grab_device_reply(
            connection_,
            xcb_input_xi_grab_device(connection_, root_, XCB_CURRENT_TIME, XCB_CURSOR_NONE, device, XCB_INPUT_GRAB_MODE_22_ASYNC,
                                     XCB_INPUT_GRAB_MODE_22_ASYNC, 0, 1, &mask),
            nullptr);
        const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        free(reply);
        if (granted) xcb_input_xi_ungrab_device(connection_, XCB_CURRENT_TIME, device);
        xcb_flush(connection_);
        return granted;
    }

    // A key of the physical keyboard (an XInput 1 device key event, which XTest sends as that device).
    void key(xcb_keycode_t keycode, bool isDown) {
        xcb_test_fake_input(connection_, static_cast<std::uint8_t>(firstInputEvent_ + (isDown ? 1 : 2)), keycode,
                            XCB_CURRENT_TIME, root_, 0, 0, static_cast<std::uint8_t>(keyboard()));
        xcb_flush(connection_);
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    xcb_connection_t* connection_;
    std::uint8_t firstInputEvent_ = 0;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::vector<PhysicalDevice> devices_;
};

class RegressionInputGuardX11Test : public os::X11KeyboardTest {
protected:
    // A server of its own: its devices' grabs and the keys typed through them stay out of the
    // state the other keyboard tests start from.
    testing::X11TestServer* acquireServer(std::string& reason) override {
        static std::unique_ptr<testing::X11TestServer> server = testing::X11TestServer::start({}, reason);
        if (!server && reason.empty()) reason = "no X server of its own could be started";
        return server.get();
    }

    void SetUp() override {
        os::X11KeyboardTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        person_ = std::make_unique<Person>(displayName());
        if (person_->keyboard() == 0) GTEST_SKIP() << "the server has no physical keyboard device";
        tap_ = std::make_unique<RegressionInputEventTap>(keyboard().eventTaps(), keyboard(), clock(), std::chrono::seconds(2),
                                                         Logger("App", logs_, clock()));
        guard_ = std::make_unique<RegressionInputGuard>(*tap_, overlay_, keyboard(), executor(), Logger("App", logs_, clock()));
    }
    void TearDown() override {
        if (guard_) guard_->stop();
        guard_.reset();
        tap_.reset();
        person_.reset();
        os::X11KeyboardTest::TearDown();
    }

    bool everyDeviceGrabbable(bool expected) {
        // Every request the program sent before is done.
        sync();
        for (const auto& device : person_->devices()) {
            if (person_->canGrab(device.id) != expected) {
                ADD_FAILURE() << device.name << (expected ? " is still held" : " is not held");
                return false;
            }
        }
        return true;
    }
    void replayKey(xcb_keycode_t) {
        for (const bool down : {true, false}) {
            auto event = keyboard().createKeyboardEvent(EventSource{EventSourceStateID::hidSystemState, replayEventMarker},
                                                        os::vk::k, down);
            keyboard().post(*event);
        }
    }

    std::shared_ptr<MemoryLogStore> logs_ = std::make_shared<MemoryLogStore>();
    SilentOverlay overlay_;
    std::unique_ptr<Person> person_;
    std::unique_ptr<RegressionInputEventTap> tap_;
    std::unique_ptr<RegressionInputGuard> guard_;
    int stops_ = 0;
};

TEST_F(RegressionInputGuardX11Test, ThePersonsDevicesAreHeldDuringTheRunAndTheReplaysKeysStillReachTheWindow) {
    ASSERT_GE(person_->devices().size(), 2u) << "Xvfb offers a physical keyboard and mouse";
    const auto window = userFocusedWindow();
    ASSERT_TRUE(everyDeviceGrabbable(true));

    ASSERT_EQ(guard_->start("Switch to Mail", [this] { ++stops_; }), RegressionInputGuardStartResult::started);
    EXPECT_TRUE(keyboard().isHoldingPhysicalInput());
    EXPECT_TRUE(everyDeviceGrabbable(false));

    person_->key(os::lKey, true);
    person_->key(os::lKey, false);
    replayKey(os::kKey);
    sync();
    ASSERT_TRUE(settle([&] { return !keyboard().keyState(EventSourceStateID::combinedSessionState, os::vk::k); }));
    sync();
    const std::vector<std::pair<xcb_keycode_t, bool>> onlyTheReplay{{os::kKey, true}, {os::kKey, false}};
    EXPECT_EQ(userKeyEvents(window), onlyTheReplay) << "the person's L never reached the window";

    guard_->stop();
    EXPECT_FALSE(keyboard().isHoldingPhysicalInput());
    EXPECT_TRUE(everyDeviceGrabbable(true));
    person_->key(os::lKey, true);
    person_->key(os::lKey, false);
    // The server takes posted input from its queue on its own time: wait for it, bounded.
    std::vector<std::pair<xcb_keycode_t, bool>> received;
    ASSERT_TRUE(settle([&] {
        sync();
        for (const auto& key : userKeyEvents(window)) received.push_back(key);
        return received.size() >= 2;
    }));
    const std::vector<std::pair<xcb_keycode_t, bool>> theKey{{os::lKey, true}, {os::lKey, false}};
    EXPECT_EQ(received, theKey);
    EXPECT_EQ(stops_, 0);
    userDestroy(window);
}

TEST_F(RegressionInputGuardX11Test, EscapeHeldTwoSecondsOnTheHeldKeyboardStopsTheRunAndOneAndAHalfDoNot) {
    ASSERT_EQ(guard_->start("Tidy Up", [this] { ++stops_; }), RegressionInputGuardStartResult::started);
    person_->key(escapeKey, true);
    ASSERT_TRUE(settle([&] { return keyboard().keyState(EventSourceStateID::hidSystemState, 53); }))
        << "the guard saw the held keyboard's Escape";
    clock().advance(std::chrono::milliseconds(1500));
    person_->key(escapeKey, false);
    ASSERT_TRUE(settle([&] { return !keyboard().keyState(EventSourceStateID::hidSystemState, 53); }));
    clock().advance(std::chrono::seconds(3));
    executor().runUntilIdle();
    EXPECT_EQ(stops_, 0);

    person_->key(escapeKey, true);
    ASSERT_TRUE(settle([&] { return keyboard().keyState(EventSourceStateID::hidSystemState, 53); }));
    clock().advance(std::chrono::seconds(2));
    executor().runUntilIdle();
    EXPECT_EQ(stops_, 1);
    person_->key(escapeKey, false);
    ASSERT_TRUE(settle([&] { return !keyboard().keyState(EventSourceStateID::hidSystemState, 53); }));
    // The runner stops the guard on the request; the devices are free then.
    guard_->stop();
    EXPECT_TRUE(everyDeviceGrabbable(true));
}

// Another program holding a device keeps the run from starting; nothing is left held.
TEST_F(RegressionInputGuardX11Test, ADeviceAnotherClientHoldsRefusesTheRun) {
    const auto other = xcb_connect(displayName().c_str(), nullptr);
    free(xcb_input_xi_query_version_reply(other, xcb_input_xi_query_version(other, 2, 2), nullptr));
    const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS;
    auto* grabbed = xcb_input_xi_grab_device_reply(
        other,
        xcb_input_xi_grab_device(other, xcb_setup_roots_iterator(xcb_get_setup(other)).data->root, XCB_CURRENT_TIME,
                                 XCB_CURSOR_NONE, person_->keyboard(), XCB_INPUT_GRAB_MODE_22_ASYNC,
                                 XCB_INPUT_GRAB_MODE_22_ASYNC, 0, 1, &mask),
        nullptr);
    ASSERT_TRUE(grabbed && grabbed->status == XCB_GRAB_STATUS_SUCCESS);
    free(grabbed);
    EXPECT_EQ(guard_->start("Workspaces", [this] { ++stops_; }), RegressionInputGuardStartResult::tapUnavailable);
    EXPECT_FALSE(keyboard().isHoldingPhysicalInput());
    xcb_disconnect(other);
    EXPECT_TRUE(everyDeviceGrabbable(true)) << "the mouse the guard had taken was given back";
}

}  // namespace
}  // namespace torvane::regression_input_guard_x11_tests
