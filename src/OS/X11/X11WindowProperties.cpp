#include "OS/X11/X11WindowProperties.hpp"

#include <xcb/res.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>

#include "OS/X11/X11Connection.hpp"
#include "OS/X11/X11PropertyDecoding.hpp"

namespace torvane::os {

namespace {

struct Cookies {
    xcb_get_property_cookie_t netName{}, name{}, desktop{}, state{}, type{}, extents{}, opacity{}, role{}, hints{},
        transient{};
    xcb_get_geometry_cookie_t geometry{};
    xcb_translate_coordinates_cookie_t position{};
};

Cookies request(X11Connection& connection, xcb_window_t window, unsigned parts) {
    auto* raw = connection.raw();
    auto& ewmh = connection.ewmh();
    Cookies cookies;
    if (parts & X11WindowPart::title) {
        cookies.netName = xcb_ewmh_get_wm_name(&ewmh, window);
        cookies.name = xcb_icccm_get_wm_name(raw, window);
    }
    if (parts & X11WindowPart::desktop) cookies.desktop = xcb_ewmh_get_wm_desktop(&ewmh, window);
    if (parts & X11WindowPart::state) cookies.state = xcb_ewmh_get_wm_state(&ewmh, window);
    if (parts & X11WindowPart::kind) {
        cookies.type = xcb_ewmh_get_wm_window_type(&ewmh, window);
        cookies.transient = xcb_icccm_get_wm_transient_for(raw, window);
    }
    // The geometry is asked for every time: its answer also says whether the window still exists.
    cookies.geometry = xcb_get_geometry(raw, window);
    if (parts & X11WindowPart::frame) {
        cookies.position = xcb_translate_coordinates(raw, window, connection.root(), 0, 0);
        cookies.extents = xcb_ewmh_get_frame_extents(&ewmh, window);
    }
    if (parts & X11WindowPart::opacity) {
        cookies.opacity = xcb_get_property(raw, 0, window, connection.atoms().netWmWindowOpacity,
                                                     XCB_ATOM_CARDINAL, 0, 1);
    }
    if (parts & X11WindowPart::role) {
        cookies.role = xcb_get_property(raw, 0, window, connection.atoms().wmWindowRole, XCB_ATOM_STRING, 0, 256);
    }
    if (parts & X11WindowPart::sizeHints) cookies.hints = xcb_icccm_get_wm_normal_hints(raw, window);
    return cookies;
}

std::optional<std::string> titleOf(X11Connection& connection, const Cookies& cookies) {
    // Both answers are collected, so none is left behind in the connection.
    std::optional<std::string> netWmName;
    xcb_ewmh_get_utf8_strings_reply_t utf8{};
    if (xcb_ewmh_get_wm_name_reply(&connection.ewmh(), cookies.netName, &utf8, nullptr) != 0) {
        netWmName = std::string(utf8.strings, utf8.strings_len);
        xcb_ewmh_get_utf8_strings_reply_wipe(&utf8);
    }
    std::optional<std::string> wmName;
    bool latin1 = false;
    xcb_icccm_get_text_property_reply_t text{};
    if (xcb_icccm_get_wm_name_reply(connection.raw(), cookies.name, &text, nullptr) != 0) {
        wmName = std::string(text.name, text.name_len);
        latin1 = text.encoding == XCB_ATOM_STRING;
        xcb_icccm_get_text_property_reply_wipe(&text);
    }
    return decodeWindowTitle(netWmName, wmName, latin1);
}

void readState(X11Connection& connection, const Cookies& cookies, X11WindowProperties& window) {
    auto& ewmh = connection.ewmh();
    xcb_ewmh_get_atoms_reply_t states{};
    if (xcb_ewmh_get_wm_state_reply(&ewmh, cookies.state, &states, nullptr) == 0) return;
    decodeWindowStates(ewmh, std::span(states.atoms, states.atoms_len), window);
    xcb_ewmh_get_atoms_reply_wipe(&states);
}

void readFrame(X11Connection& connection, const Cookies& cookies, const xcb_get_geometry_reply_t& geometry,
               X11WindowProperties& window) {
    const auto position = adoptReply(xcb_translate_coordinates_reply(connection.raw(), cookies.position, nullptr));
    xcb_ewmh_get_extents_reply_t extents{};
    if (xcb_ewmh_get_frame_extents_reply(&connection.ewmh(), cookies.extents, &extents, nullptr) != 0) {
        window.extentLeft = extents.left;
        window.extentRight = extents.right;
        window.extentTop = extents.top;
        window.extentBottom = extents.bottom;
    }
    if (!position) return;
    window.frame = frameAroundClient(Point{static_cast<double>(position->dst_x), static_cast<double>(position->dst_y)},
                                     Size{static_cast<double>(geometry.width), static_cast<double>(geometry.height)},
                                     geometry.border_width, window);
}

std::optional<std::string> stringProperty(X11Connection& connection, xcb_get_property_cookie_t cookie) {
    const auto reply = adoptReply(xcb_get_property_reply(connection.raw(), cookie, nullptr));
    if (!reply || reply->format != 8) return std::nullopt;
    const auto length = xcb_get_property_value_length(reply.get());
    if (length <= 0) return std::nullopt;
    return decodeTextProperty(std::string_view(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                               static_cast<std::size_t>(length)));
}

}  // namespace

std::vector<X11WindowProperties> readWindowProperties(X11Connection& connection, std::span<const xcb_window_t> windows,
                                                      unsigned parts) {
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (const auto window : windows) cookies.push_back(request(connection, window, parts));

    auto* raw = connection.raw();
    auto& ewmh = connection.ewmh();
    std::vector<X11WindowProperties> result(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto& window = result[i];
        const auto& asked = cookies[i];
        window.window = windows[i];
        const auto geometry = adoptReply(xcb_get_geometry_reply(raw, asked.geometry, nullptr));
        window.exists = geometry != nullptr;
        if (parts & X11WindowPart::title) window.title = titleOf(connection, asked);
        if (parts & X11WindowPart::desktop) {
            std::uint32_t desktop = 0;
            if (xcb_ewmh_get_wm_desktop_reply(&ewmh, asked.desktop, &desktop, nullptr) != 0) window.desktop = desktop;
        }
        if (parts & X11WindowPart::state) readState(connection, asked, window);
        if (parts & X11WindowPart::kind) {
            xcb_window_t transientFor = XCB_WINDOW_NONE;
            const bool transient =
                xcb_icccm_get_wm_transient_for_reply(raw, asked.transient, &transientFor, nullptr) != 0 &&
                transientFor != XCB_WINDOW_NONE;
            xcb_ewmh_get_atoms_reply_t types{};
            if (xcb_ewmh_get_wm_window_type_reply(&ewmh, asked.type, &types, nullptr) != 0) {
                window.kind = decodeWindowKind(ewmh, std::span(types.atoms, types.atoms_len), transient);
                xcb_ewmh_get_atoms_reply_wipe(&types);
            } else {
                window.kind = transient ? X11WindowKind::dialog : X11WindowKind::normal;
            }
        }
        if (parts & X11WindowPart::frame) {
            if (geometry) {
                readFrame(connection, asked, *geometry, window);
            } else {
                // Collected all the same, so no answer is left behind in the connection.
                static_cast<void>(adoptReply(xcb_translate_coordinates_reply(raw, asked.position, nullptr)));
                xcb_ewmh_get_extents_reply_t extents{};
                static_cast<void>(xcb_ewmh_get_frame_extents_reply(&ewmh, asked.extents, &extents, nullptr));
            }
        }
        if (parts & X11WindowPart::opacity) {
            const auto reply = adoptReply(xcb_get_property_reply(raw, asked.opacity, nullptr));
            if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4) {
                window.opacity = decodeOpacity(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
            }
        }
        if (parts & X11WindowPart::role) window.role = stringProperty(connection, asked.role);
        if (parts & X11WindowPart::sizeHints) {
            xcb_size_hints_t hints{};
            if (xcb_icccm_get_wm_normal_hints_reply(raw, asked.hints, &hints, nullptr) != 0) {
                if (hints.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE) {
                    window.minimumSize = Size{static_cast<double>(hints.min_width), static_cast<double>(hints.min_height)};
                }
                if (hints.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE) {
                    window.maximumSize = Size{static_cast<double>(hints.max_width), static_cast<double>(hints.max_height)};
                }
            }
        }
    }
    connection.noteRepliesTaken();
    return result;
}

std::vector<X11WindowIdentity> readWindowIdentities(X11Connection& connection, std::span<const xcb_window_t> windows) {
    auto* raw = connection.raw();
    auto& ewmh = connection.ewmh();
    struct Asked {
        xcb_get_property_cookie_t pid, windowClass, transient;
    };
    std::vector<Asked> asked;
    for (const auto window : windows) {
        asked.push_back(Asked{xcb_ewmh_get_wm_pid(&ewmh, window), xcb_icccm_get_wm_class(raw, window),
                              xcb_icccm_get_wm_transient_for(raw, window)});
    }
    std::vector<X11WindowIdentity> result(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto& identity = result[i];
        std::uint32_t pid = 0;
        if (xcb_ewmh_get_wm_pid_reply(&ewmh, asked[i].pid, &pid, nullptr) != 0) identity.pid = static_cast<ProcessID>(pid);
        xcb_icccm_get_wm_class_reply_t windowClass{};
        if (xcb_icccm_get_wm_class_reply(raw, asked[i].windowClass, &windowClass, nullptr) != 0) {
            identity.instanceName = windowClass.instance_name ? windowClass.instance_name : "";
            identity.className = windowClass.class_name ? windowClass.class_name : "";
            xcb_icccm_get_wm_class_reply_wipe(&windowClass);
        }
        static_cast<void>(xcb_icccm_get_wm_transient_for_reply(raw, asked[i].transient, &identity.transientFor, nullptr));
    }

    // A client that does not say its pid is asked of the server, which knows it for local clients.
    const auto* resource = xcb_get_extension_data(raw, &xcb_res_id);
    if (resource && resource->present) {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            if (result[i].pid != 0) continue;
            const xcb_res_client_id_spec_t clientQuery{windows[i], XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            const auto reply =
                adoptReply(xcb_res_query_client_ids_reply(raw, xcb_res_query_client_ids(raw, 1, &clientQuery), nullptr));
            if (!reply) continue;
            for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem > 0; xcb_res_client_id_value_next(&it)) {
                if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
                    xcb_res_client_id_value_value_length(it.data) >= 1) {
                    result[i].pid = static_cast<ProcessID>(*xcb_res_client_id_value_value(it.data));
                }
            }
        }
    }
    connection.noteRepliesTaken();
    return result;
}

}  // namespace torvane::os
