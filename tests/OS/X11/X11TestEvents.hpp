#pragma once

// Small helpers of the X11 tests that talk to the fixture's server themselves.

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "Foundation/ManualExecutor.hpp"
#include "OS/X11/X11Connection.hpp"

namespace torvane::testing {

// Reads the connection's events and runs what they posted until `done` holds; false once `bound`
// has passed. Waits on the connection between rounds rather than spinning.
inline bool settleX11Events(os::X11Connection& connection, ManualExecutor& executor, const std::function<bool()>& done,
                            std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (true) {
        connection.dispatchEvents();
        executor.runUntilIdle();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd descriptor{connection.fileDescriptor(), POLLIN, 0};
        ::poll(&descriptor, 1, 20);
    }
}

// The atom of `name`, made when the server has none yet; XCB_ATOM_NONE when the server answers nothing.
inline xcb_atom_t atomNamed(xcb_connection_t* connection, const std::string& name) {
    auto* reply = xcb_intern_atom_reply(connection,
                                        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace torvane::testing
