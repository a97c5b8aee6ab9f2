/*
 * Reads window properties from the X server in bulk: a first loop sends the requests for every
 * window and keeps their cookies, and a second loop collects the answers and turns them into plain
 * values. Both loops test the same part bits, so an answer is collected exactly when it was asked
 * for. Raw property answers are checked for presence, and where it matters for format, before they
 * are decoded. A window that vanishes in between is no error: its entry keeps its place in the
 * result with its fields at their defaults.
 */
#include "OS/X11/X11WindowProperties.hpp"

#include <signal.h>
#include <xcb/res.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cerrno>

#include "OS/X11/X11Connection.hpp"
#include "OS/X11/X11InputHint.hpp"
#include "OS/X11/Decoding/X11ServerCounts.hpp"
#include "OS/X11/X11PropertyDecoding.hpp"

namespace torvane::os {

namespace {

// Lists of atoms a window names (its types, its states): more than any client sets.
constexpr std::uint32_t maximumListedAtoms = 64;

// Asks for at most `maximumBytes` of a property: another client wrote it and may have made it huge.
xcb_get_property_cookie_t askProperty(xcb_connection_t* raw, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                      std::size_t maximumBytes) {
    // The protocol counts the length in units of 4 bytes, so it is rounded up: 5 bytes become (5 +
    // 3) / 4 = 2 units, which may return up to 8 bytes. The first 0 leaves the property in place
    // after the read.
    return xcb_get_property(raw, 0, window, property, type, 0, static_cast<std::uint32_t>((maximumBytes + 3) / 4));
}

// A property's answer with its type, format and bytes; nothing when it is not set.
struct PropertyValue {
    // Owns the memory of the answer. The view from bytes() points into it and is valid only as
    // long as this value lives. The accessors dereference the reply unchecked, so a value must
    // come from takeProperty, which never hands out a null one.
    XcbReply<xcb_get_property_reply_t> reply{nullptr, &std::free};
    xcb_atom_t type() const { return reply->type; }
    std::uint8_t format() const { return reply->format; }
    std::string_view bytes() const {
        const auto length = xcb_get_property_value_length(reply.get());
        // The length is a signed count of bytes; a negative one would turn into a huge size when
        // cast, so it is raised to 0 first.
        return {static_cast<const char*>(xcb_get_property_value(reply.get())), static_cast<std::size_t>(std::max(length, 0))};
    }
};

// A null error pointer makes xcb drop the error, so a window that is gone looks the same as a
// property that is not set. A property of another type than the one asked for still gives a value
// here, with its real type and no bytes; callers that care compare the type.
std::optional<PropertyValue> takeProperty(xcb_connection_t* raw, xcb_get_property_cookie_t cookie) {
    auto reply = adoptReply(xcb_get_property_reply(raw, cookie, nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
    return PropertyValue{std::move(reply)};
}

// Decodes at most one number. An answer that decodes to none counts as not set, so callers never
// take a made-up 0 for a real value.
std::optional<std::uint32_t> takeCardinal(xcb_connection_t* raw, xcb_get_property_cookie_t cookie) {
    const auto value = takeProperty(raw, cookie);
    if (!value) return std::nullopt;
    const auto numbers = decodeCardinals(value->format(), value->bytes(), 1);
    if (numbers.empty()) return std::nullopt;
    return numbers.front();
}

// A property that is not set and an empty list look the same to the caller.
std::vector<xcb_atom_t> takeAtoms(xcb_connection_t* raw, xcb_get_property_cookie_t cookie) {
    const auto value = takeProperty(raw, cookie);
    if (!value) return {};
    return decodeCardinals(value->format(), value->bytes(), maximumListedAtoms);
}

// Signal 0 is never delivered; kill only checks its target. EPERM means the process exists but
// belongs to another user, so it counts as existing.
bool processExists(ProcessID pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The requests in flight for one window. Cookies of parts that were not asked for stay zero and
// stand for no request, so they must not be waited on.
struct Cookies {
    xcb_get_property_cookie_t netName{}, name{}, desktop{}, state{}, type{}, extents{}, opacity{}, role{}, hints{},
        transient{}, wmHints{}, protocols{};
    xcb_get_geometry_cookie_t geometry{};
    xcb_translate_coordinates_cookie_t position{};
};

// Sends the requests for one window and waits for nothing. Each request added here needs its
// answer collected in readWindowProperties under the same part bit.
Cookies request(X11Connection& connection, xcb_window_t window, unsigned parts) {
    auto* raw = connection.raw();
    auto& ewmh = connection.ewmh();
    Cookies cookies;
    if (parts & X11WindowPart::title) {
        // Both names are asked for at once, since only the answers tell whether the first is
        // usable, and asking for the second later would cost another round trip. The older name is
        // taken in any type, because its type tells its encoding.
        cookies.netName = askProperty(raw, window, ewmh._NET_WM_NAME, ewmh.UTF8_STRING, x11MaximumTextBytes);
        cookies.name = askProperty(raw, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, x11MaximumTextBytes);
    }
    if (parts & X11WindowPart::desktop) cookies.desktop = xcb_ewmh_get_wm_desktop(&ewmh, window);
    if (parts & X11WindowPart::state) {
        // 64 atoms of 4 bytes are 256 bytes, which askProperty turns into 64 units, one per atom.
        cookies.state = askProperty(raw, window, ewmh._NET_WM_STATE, XCB_ATOM_ATOM, maximumListedAtoms * 4);
    }
    if (parts & X11WindowPart::kind) {
        cookies.type = askProperty(raw, window, ewmh._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, maximumListedAtoms * 4);
        cookies.transient = xcb_icccm_get_wm_transient_for(raw, window);
    }
    // The geometry is asked for every time: its answer also says whether the window still exists.
    cookies.geometry = xcb_get_geometry(raw, window);
    if (parts & X11WindowPart::frame) {
        // A window's geometry gives its position relative to its parent, which is often a frame
        // window. Translating its own origin (0, 0) to the root gives the client's inner corner on
        // the root, however deep it is nested.
        cookies.position = xcb_translate_coordinates(raw, window, connection.root(), 0, 0);
        cookies.extents = xcb_ewmh_get_frame_extents(&ewmh, window);
    }
    if (parts & X11WindowPart::opacity) {
        // Called directly, the length is in units of 4 bytes: 1 is a single 32-bit number.
        cookies.opacity = xcb_get_property(raw, 0, window, connection.atoms().netWmWindowOpacity,
                                                     XCB_ATOM_CARDINAL, 0, 1);
    }
    if (parts & X11WindowPart::role) {
        cookies.role = askProperty(raw, window, connection.atoms().wmWindowRole, XCB_ATOM_STRING, 1024);
    }
    if (parts & X11WindowPart::sizeHints) cookies.hints = xcb_icccm_get_wm_normal_hints(raw, window);
    if (parts & X11WindowPart::focusModel) {
        cookies.wmHints = xcb_icccm_get_wm_hints(raw, window);
        // The length is again in 4-byte units, so this asks for up to 64 atoms, not 64 bytes.
        cookies.protocols = xcb_get_property(raw, 0, window, ewmh.WM_PROTOCOLS, XCB_ATOM_ATOM, 0, maximumListedAtoms);
    }
    return cookies;
}

// Needs both name cookies, so it may be called only when the title part was asked for.
std::optional<std::string> titleOf(X11Connection& connection, const Cookies& cookies) {
    // Both answers are collected, so none is left behind in the connection.
    auto* raw = connection.raw();
    const auto netWmName = takeProperty(raw, cookies.netName);
    const auto wmName = takeProperty(raw, cookies.name);
    const auto text = [](const std::optional<PropertyValue>& value) -> std::optional<std::string_view> {
        // Format 8 means bytes; formats 16 and 32 hold numbers and are not text. The returned view
        // borrows from the value, which has to outlive the decoding.
        if (!value || value->format() != 8) return std::nullopt;
        return value->bytes();
    };
    // A "_NET_WM_NAME" of another type answers no bytes, and counts as none.
    const bool hasNetWmName = netWmName && netWmName->type() == connection.ewmh().UTF8_STRING;
    // Without a "WM_NAME" the encoding is only a filler, as no text is passed along with it.
    const auto encoding = wmName ? textEncodingOf(wmName->type(), connection.compoundTextAtom()) : X11TextEncoding::latin1;
    return decodeWindowTitle(hasNetWmName ? text(netWmName) : std::nullopt, text(wmName), encoding);
}

void readState(X11Connection& connection, const Cookies& cookies, X11WindowProperties& window) {
    const auto states = takeAtoms(connection.raw(), cookies.state);
    decodeWindowStates(connection.ewmh(), states, window);
}

// A window manager that sets no frame extents (blackbox) still draws its frame as a window of its
// own around the client: its outermost ancestor below the root. The extents are measured from it,
// so a frame is never taken for the client alone.
void measureFrameWindow(X11Connection& connection, xcb_window_t client, const xcb_translate_coordinates_reply_t& position,
                        const xcb_get_geometry_reply_t& geometry, X11WindowProperties& window) {
    auto* raw = connection.raw();
    xcb_window_t frame = client;
    // Reparenting managers nest a client two or three windows deep; a deeper chain is not a frame.
    for (int depth = 0; depth < 8; ++depth) {
        // Each step waits for its own answer, because the next window to ask about is the parent
        // this one names. That is slow compared with the batched reads, so it is done only for
        // windows without frame extents.
        const auto tree = adoptReply(xcb_query_tree_reply(raw, xcb_query_tree(raw, frame), nullptr));
        if (!tree || tree->parent == XCB_WINDOW_NONE) return;
        if (tree->parent == connection.root()) break;
        // For a client inside an inner window inside an outer one, two steps up reach the outer
        // window, and the third query finds the root as its parent and stops there.
        frame = tree->parent;
    }
    // A client that sits directly below the root has no frame window, and its extents keep their
    // value of 0.
    if (frame == client) return;
    const auto outer = adoptReply(xcb_get_geometry_reply(raw, xcb_get_geometry(raw, frame), nullptr));
    if (!outer) return;
    // X positions a window by the outer corner of its border, but its width and height leave the
    // border out. So the far edges add it twice: x 100, width 400 and border 2 give a right edge
    // of 100 + 400 + 4 = 504.
    const auto border = static_cast<int>(outer->border_width);
    const int frameLeft = outer->x;
    const int frameTop = outer->y;
    const int frameRight = outer->x + outer->width + 2 * border;
    const int frameBottom = outer->y + outer->height + 2 * border;
    // The translated position is the client's inner corner, so its own border is taken off on the
    // near sides and added on the far ones. With position 105, width 390 and border 1 the client
    // spans 104 to 496; in a frame from 100 to 504 that leaves extents of 4 on the left and 8 on
    // the right.
    const int clientLeft = position.dst_x - geometry.border_width;
    const int clientTop = position.dst_y - geometry.border_width;
    const int clientRight = position.dst_x + geometry.width + geometry.border_width;
    const int clientBottom = position.dst_y + geometry.height + geometry.border_width;
    // Only a frame that holds the client is one.
    if (clientLeft < frameLeft || clientTop < frameTop || clientRight > frameRight || clientBottom > frameBottom) return;
    window.extentLeft = static_cast<double>(clientLeft - frameLeft);
    window.extentTop = static_cast<double>(clientTop - frameTop);
    window.extentRight = static_cast<double>(frameRight - clientRight);
    window.extentBottom = static_cast<double>(frameBottom - clientBottom);
}

// Fills the extents first and then the frame. Without a translated position the frame stays unset,
// though extents the window manager gave are kept.
void readFrame(X11Connection& connection, const Cookies& cookies, const xcb_get_geometry_reply_t& geometry,
               X11WindowProperties& window) {
    const auto position = adoptReply(xcb_translate_coordinates_reply(connection.raw(), cookies.position, nullptr));
    xcb_ewmh_get_extents_reply_t extents{};
    // Extents set to zero still count as an answer: the manager says there is no frame, so none is
    // measured.
    const bool hasExtents = xcb_ewmh_get_frame_extents_reply(&connection.ewmh(), cookies.extents, &extents, nullptr) != 0;
    if (hasExtents) {
        window.extentLeft = extents.left;
        window.extentRight = extents.right;
        window.extentTop = extents.top;
        window.extentBottom = extents.bottom;
    }
    if (!position) return;
    if (!hasExtents) measureFrameWindow(connection, window.window, *position, geometry, window);
    // Has to come last, since the window passed along carries the extents set above.
    window.frame = frameAroundClient(Point{static_cast<double>(position->dst_x), static_cast<double>(position->dst_y)},
                                     Size{static_cast<double>(geometry.width), static_cast<double>(geometry.height)},
                                     geometry.border_width, window);
}

std::optional<std::string> stringProperty(X11Connection& connection, xcb_get_property_cookie_t cookie) {
    const auto value = takeProperty(connection.raw(), cookie);
    if (!value || value->format() != 8) return std::nullopt;
    return decodeTextProperty(value->bytes());
}

}  // namespace

std::vector<X11WindowProperties> readWindowProperties(X11Connection& connection, std::span<const xcb_window_t> windows,
                                                      unsigned parts) {
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    // Nothing in this loop waits for an answer. A call that did would turn the single round trip
    // into one per window.
    for (const auto window : windows) cookies.push_back(request(connection, window, parts));

    auto* raw = connection.raw();
    auto& ewmh = connection.ewmh();
    std::vector<X11WindowProperties> result(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto& window = result[i];
        const auto& asked = cookies[i];
        window.window = windows[i];
        // xcb finds an answer by its cookie's sequence number, so answers may be collected in
        // another order than they were asked for.
        const auto geometry = adoptReply(xcb_get_geometry_reply(raw, asked.geometry, nullptr));
        // A window that is gone is not skipped here: its other answers are still on their way and
        // are collected below, where they come out as not set.
        window.exists = geometry != nullptr;
        if (parts & X11WindowPart::title) window.title = titleOf(connection, asked);
        if (parts & X11WindowPart::desktop) {
            std::uint32_t desktop = 0;
            // Left unset when there is no answer, because 0 is a real desktop, the first one.
            if (xcb_ewmh_get_wm_desktop_reply(&ewmh, asked.desktop, &desktop, nullptr) != 0) window.desktop = desktop;
        }
        if (parts & X11WindowPart::state) readState(connection, asked, window);
        if (parts & X11WindowPart::kind) {
            xcb_window_t transientFor = XCB_WINDOW_NONE;
            // The call stands first in the condition, so the answer is collected in any case. A
            // property that names no window counts as not transient.
            const bool transient =
                xcb_icccm_get_wm_transient_for_reply(raw, asked.transient, &transientFor, nullptr) != 0 &&
                transientFor != XCB_WINDOW_NONE;
            window.kind = decodeWindowKind(ewmh, takeAtoms(raw, asked.type), transient);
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
            // Format and length are checked before the memory is read as a 32-bit number;
            // otherwise the opacity stays at 1.0, fully opaque.
            if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4) {
                window.opacity = decodeOpacity(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
            }
        }
        if (parts & X11WindowPart::role) window.role = stringProperty(connection, asked.role);
        if (parts & X11WindowPart::sizeHints) {
            xcb_size_hints_t hints{};
            if (xcb_icccm_get_wm_normal_hints_reply(raw, asked.hints, &hints, nullptr) != 0) {
                // Each bound has its own flag and may come alone. A window counts as fixed in size
                // only when both are set and equal, so one with just a minimum of 300 by 200 is
                // resizable.
                if (hints.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE) {
                    window.minimumSize = Size{static_cast<double>(hints.min_width), static_cast<double>(hints.min_height)};
                }
                if (hints.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE) {
                    window.maximumSize = Size{static_cast<double>(hints.max_width), static_cast<double>(hints.max_height)};
                }
            }
        }
        if (parts & X11WindowPart::focusModel) {
            xcb_icccm_wm_hints_t hints{};
            // Three states are kept apart: the client said yes, said no, or said nothing.
            std::optional<bool> inputHint;
            // The reply is checked for its type, format and length before it is read.
            if (xcb_icccm_get_wm_hints_reply(raw, asked.wmHints, &hints, nullptr) != 0 &&
                (hints.flags & XCB_ICCCM_WM_HINT_INPUT) != 0) {
                inputHint = hints.input != 0;
            }
            window.refusesFocus =
                refusesKeyboardFocus(inputHint, takeAtoms(raw, asked.protocols), connection.atoms().wmTakeFocus);
        }
    }
    // While xcb waits for an answer it may read events from the socket into its own queue, where
    // polling the socket no longer shows them. The connection is told once the last answer is in.
    connection.noteRepliesTaken();
    return result;
}

// Works in two loops like readWindowProperties, and gives one entry per window in the order given.
std::vector<X11WindowIdentity> readWindowIdentities(X11Connection& connection, std::span<const xcb_window_t> windows) {
    auto* raw = connection.raw();
    auto& ewmh = connection.ewmh();
    // The server's own record of each client's pid is asked for every window: what a window claims
    // ("_NET_WM_PID") is only taken when the server does not know (a client of another machine).
    const auto* resource = xcb_get_extension_data(raw, &xcb_res_id);
    // The extension data belongs to xcb and must not be freed. Both loops go by this flag: xcb
    // shuts the connection down when a request is sent for an extension the server lacks.
    const bool hasResource = resource && resource->present;
    struct Asked {
        xcb_get_property_cookie_t pid, windowClass, transient;
        xcb_res_query_client_ids_cookie_t client{};
    };
    std::vector<Asked> asked;
    for (const auto window : windows) {
        // The class property holds two strings, the instance name and the class name, hence twice
        // the text limit.
        Asked ask{askProperty(raw, window, ewmh._NET_WM_PID, XCB_ATOM_CARDINAL, 4),
                  askProperty(raw, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 2 * x11MaximumTextBytes),
                  xcb_icccm_get_wm_transient_for(raw, window)};
        if (hasResource) {
            // Any resource id of a client identifies it to the server, so the window's own id is
            // enough to ask for its process.
            const xcb_res_client_id_spec_t clientQuery{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            ask.client = xcb_res_query_client_ids(raw, 1, &clientQuery);
        }
        asked.push_back(ask);
    }
    std::vector<X11WindowIdentity> result(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto& identity = result[i];
        const auto claimed = takeCardinal(raw, asked[i].pid);
        if (const auto windowClass = takeProperty(raw, asked[i].windowClass); windowClass && windowClass->format() == 8) {
            auto names = decodeWindowClass(windowClass->bytes());
            identity.instanceName = std::move(names.instanceName);
            identity.className = std::move(names.className);
        }
        // The result is ignored because a missing property leaves the field at its initial value
        // of no window.
        static_cast<void>(xcb_icccm_get_wm_transient_for_reply(raw, asked[i].transient, &identity.transientFor, nullptr));
        std::optional<std::uint32_t> serverRecord;
        if (hasResource) {
            const auto reply = adoptReply(xcb_res_query_client_ids_reply(raw, asked[i].client, nullptr));
            // Without an answer the iterator is all zero, with nothing remaining, so the loop does
            // not run.
            for (auto it = reply ? xcb_res_query_client_ids_ids_iterator(reply.get()) : xcb_res_client_id_value_iterator_t{};
                 it.rem > 0; xcb_res_client_id_value_next(&it)) {
                // The mask is checked because an entry states which kind of id it holds, and the
                // length because the entry may carry no value.
                if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
                    xcb_res_client_id_value_value_length(it.data) >= 1) {
                    serverRecord = *xcb_res_client_id_value_value(it.data);
                }
            }
        }
        // The pid 0 stands for an unknown process; X11WindowServer gives the same 0 to windows it
        // does not track.
        identity.pid = chooseWindowProcess(serverRecord, claimed, processExists).value_or(0);
    }
    connection.noteRepliesTaken();
    return result;
}

}  // namespace torvane::os
