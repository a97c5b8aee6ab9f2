#pragma once

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace torvane::testing {

// A client of its own on an X server that asks whether the person's devices (the physical slave
// keyboards and pointers, every slave but the XTest ones) are held by some client: it tries to
// grab each and lets go at once when it could, with a round trip after, so a grab another
// client asks for next is never refused because of it.
class X11DeviceGrabProbe {
public:
    explicit X11DeviceGrabProbe(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(connection_)) return;
        std::free(xcb_input_xi_query_version_reply(connection_, xcb_input_xi_query_version(connection_, 2, 2), nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        auto* reply =
            xcb_input_xi_query_device_reply(connection_, xcb_input_xi_query_device(connection_, XCB_INPUT_DEVICE_ALL), nullptr);
        if (!reply) return;
        for (auto it = xcb_input_xi_query_device_infos_iterator(reply); it.rem; xcb_input_xi_device_info_next(&it)) {
            const std::string name(xcb_input_xi_device_info_name(it.data),
                                   static_cast<std::size_t>(xcb_input_xi_device_info_name_length(it.data)));
            const auto type = it.data->type;
            if ((type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD || type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER) &&
                name.find("XTEST") == std::string::npos) {
                devices_.push_back(it.data->deviceid);
                names_.push_back(name);
            }
        }
        std::free(reply);
    }
    ~X11DeviceGrabProbe() { xcb_disconnect(connection_); }
    X11DeviceGrabProbe(const X11DeviceGrabProbe&) = delete;
    X11DeviceGrabProbe& operator=(const X11DeviceGrabProbe&) = delete;

    // The physical devices, by name, as listed when the probe was made.
    const std::vector<std::string>& deviceNames() const { return names_; }

    // How many of the devices another client holds now.
    std::size_t heldDeviceCount() {
        std::size_t held = 0;
        const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS;
        for (const auto device : devices_) {
            auto* reply = xcb_input_xi_grab_device_reply(
                connection_,
                xcb_input_xi_grab_device(connection_, root_, XCB_CURRENT_TIME, XCB_CURSOR_NONE, device,
                                         XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC, 0, 1, &mask),
                nullptr);
            if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) {
                xcb_input_xi_ungrab_device(connection_, XCB_CURRENT_TIME, device);
            } else {
                ++held;
            }
            std::free(reply);
        }
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        return held;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::vector<std::uint16_t> devices_;
    std::vector<std::string> names_;
};

}  // namespace torvane::testing
