#include "OS/X11/X11InputHint.hpp"

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace torvane::os {

namespace {

// More protocols than any client names: the rest of a longer list is not read.
constexpr std::uint32_t wmProtocolsRead = 64;

struct FreeInputHintReply {
    void operator()(void* reply) const { std::free(reply); }
};

}  // namespace

bool refusesKeyboardFocus(std::optional<bool> inputHint, std::span<const xcb_atom_t> protocols, xcb_atom_t takeFocus) {
    if (inputHint != false) return false;
    return takeFocus == XCB_ATOM_NONE || std::ranges::find(protocols, takeFocus) == protocols.end();
}

bool readRefusesKeyboardFocus(xcb_ewmh_connection_t& ewmh, xcb_window_t window) {
    auto* connection = ewmh.connection;
    constexpr std::string_view takeFocusName = "WM_TAKE_FOCUS";
    const auto atomCookie = xcb_intern_atom(connection, 1, takeFocusName.size(), takeFocusName.data());
    const auto hintsCookie = xcb_icccm_get_wm_hints(connection, window);
    const auto protocolsCookie =
        xcb_get_property(connection, 0, window, ewmh.WM_PROTOCOLS, XCB_ATOM_ATOM, 0, wmProtocolsRead);
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeInputHintReply> atom(xcb_intern_atom_reply(connection, atomCookie, nullptr));
    xcb_icccm_wm_hints_t hints{};
    std::optional<bool> inputHint;
    // The reply is checked for its type, format and length before it is read.
    if (xcb_icccm_get_wm_hints_reply(connection, hintsCookie, &hints, nullptr) != 0 &&
        (hints.flags & XCB_ICCCM_WM_HINT_INPUT) != 0) {
        inputHint = hints.input != 0;
    }
    const std::unique_ptr<xcb_get_property_reply_t, FreeInputHintReply> protocols(
        xcb_get_property_reply(connection, protocolsCookie, nullptr));
    std::vector<xcb_atom_t> atoms;
    if (protocols && protocols->type == XCB_ATOM_ATOM && protocols->format == 32) {
        const auto count = static_cast<std::size_t>(xcb_get_property_value_length(protocols.get())) / sizeof(xcb_atom_t);
        const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(protocols.get()));
        atoms.assign(first, first + std::min<std::size_t>(count, wmProtocolsRead));
    }
    return refusesKeyboardFocus(inputHint, atoms, atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE));
}

}  // namespace torvane::os
