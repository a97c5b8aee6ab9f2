#pragma once

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace torvane::testing {

// A client of its own on an X server that tells whether the person's devices (the physical slave
// keyboards and pointers, every slave but the XTest ones) are held by some client, without ever
// holding one itself: the server floats a slave for as long as an XInput 2 grab holds it, so a
// held device lists as a floating slave. Asking by grabbing each device for an instant would race
// the program under test, whose own grab is refused when it lands in that instant.
//
// What it cannot tell: a slave someone floated on purpose counts as held, and an XInput 1 grab
// (which floats nothing) is not seen. Neither happens on a test's own server, whose only grabber
// is the program.
class X11DeviceGrabProbe {
public:
    // The count when the server did not answer: neither none nor every device, so no check of a
    // count passes on it.
    static constexpr std::size_t noAnswer = std::numeric_limits<std::size_t>::max();

    explicit X11DeviceGrabProbe(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(connection_)) return;
        std::free(xcb_input_xi_query_version_reply(connection_, xcb_input_xi_query_version(connection_, 2, 2), nullptr));
        auto* reply = queryDevices();
        if (!reply) return;
        // A device held already lists as floating: it is one of the person's too.
        for (auto it = xcb_input_xi_query_device_infos_iterator(reply); it.rem; xcb_input_xi_device_info_next(&it)) {
            const std::string name(xcb_input_xi_device_info_name(it.data),
                                   static_cast<std::size_t>(xcb_input_xi_device_info_name_length(it.data)));
            const auto type = it.data->type;
            if ((type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD || type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER ||
                 type == XCB_INPUT_DEVICE_TYPE_FLOATING_SLAVE) &&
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

    // How many of the devices a client holds now (`noAnswer` when the server did not say).
    std::size_t heldDeviceCount() {
        auto* reply = queryDevices();
        if (!reply) return noAnswer;
        std::size_t held = 0;
        for (auto it = xcb_input_xi_query_device_infos_iterator(reply); it.rem; xcb_input_xi_device_info_next(&it)) {
            if (it.data->type == XCB_INPUT_DEVICE_TYPE_FLOATING_SLAVE &&
                std::ranges::find(devices_, it.data->deviceid) != devices_.end()) {
                ++held;
            }
        }
        std::free(reply);
        return held;
    }

private:
    xcb_input_xi_query_device_reply_t* queryDevices() {
        return xcb_input_xi_query_device_reply(connection_, xcb_input_xi_query_device(connection_, XCB_INPUT_DEVICE_ALL),
                                               nullptr);
    }

    xcb_connection_t* connection_;
    std::vector<std::uint16_t> devices_;
    std::vector<std::string> names_;
};

}  // namespace torvane::testing
