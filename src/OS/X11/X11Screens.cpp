/*
 * Reads the monitors, work areas and pointer position from the X server and hands them out in the
 * program's screen coordinates. Monitors and work areas are read on first use and kept; once the
 * connection has failed, the kept values are dropped instead. screens() brings the parts together:
 * monitor bounds and the work areas of the current desktop give the visible frames, and everything
 * is converted from root coordinates at the end.
 */
#include "OS/X11/X11Screens.hpp"

#include <xcb/randr.h>

#include <algorithm>

#include "OS/X11/Decoding/X11MonitorDecoding.hpp"
#include "OS/X11/X11Desktop.hpp"

namespace torvane::os {

namespace {

std::string atomName(xcb_connection_t* connection, xcb_atom_t atom) {
    const auto reply = adoptReply(xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr));
    if (!reply) return {};
    // The name in the reply has no terminating zero, so the string is built from its stated
    // length.
    return std::string(xcb_get_atom_name_name(reply.get()), static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

std::string edidOf(xcb_connection_t* connection, xcb_randr_output_t output) {
    const xcb_atom_t edid = internAtom(connection, "EDID");
    if (edid == XCB_ATOM_NONE) return {};
    // The length of a property request counts units of four bytes, hence the division. Any type is
    // accepted, and an output without the property gives an empty string.
    const auto reply = adoptReply(xcb_randr_get_output_property_reply(
        connection, xcb_randr_get_output_property(connection, output, edid, XCB_ATOM_ANY, 0, x11MaximumEdidBytes / 4, 0, 0), nullptr));
    if (!reply) return {};
    const auto* data = xcb_randr_get_output_property_data(reply.get());
    return std::string(reinterpret_cast<const char*>(data),
                       static_cast<std::size_t>(xcb_randr_get_output_property_data_length(reply.get())));
}

}  // namespace

// Returns a reference into this object, never to an empty list, because readMonitors falls back to
// the whole screen.
const std::vector<X11Screens::Monitor>& X11Screens::monitors() {
    // A server that went away sends no change: what it last said is not kept for an answer.
    if (desktop_.connection().hasFailed()) {
        monitors_.reset();
        // Held in a member of its own so the returned reference has something to refer to while
        // monitors_ stays unset, which makes each later call read again.
        unkeptMonitors_ = readMonitors();
        return unkeptMonitors_;
    }
    if (!monitors_) monitors_ = readMonitors();
    return *monitors_;
}

std::vector<X11Screens::Monitor> X11Screens::readMonitors() {
    auto& connection = desktop_.connection();
    auto* raw = connection.raw();
    std::vector<Monitor> result;
    if (desktop_.hasRandr_) {
        // Monitors came with RandR 1.5, which the server only answers once asked for it.
        static_cast<void>(adoptReply(xcb_randr_query_version_reply(raw, xcb_randr_query_version(raw, 1, 5), nullptr)));
        // The last argument asks for active monitors only.
        const auto reply =
            adoptReply(xcb_randr_get_monitors_reply(raw, xcb_randr_get_monitors(raw, connection.root(), 1), nullptr));
        if (reply) {
            // Any client can add monitors: only the first ones are read, and the decoding bounds and
            // names them.
            std::vector<X11MonitorRecord> records;
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get());
                 it.rem > 0 && records.size() < x11MaximumMonitors; xcb_randr_monitor_info_next(&it)) {
                const auto& info = *it.data;
                X11MonitorRecord record{.nameAtom = info.name, .name = atomName(raw, info.name), .primary = info.primary != 0,
                                        .x = info.x, .y = info.y, .width = info.width, .height = info.height,
                                        .output = std::nullopt, .edid = {}};
                // A monitor may have no output, and then keeps an empty EDID. When it spans
                // several, the first one stands for it.
                if (xcb_randr_monitor_info_outputs_length(it.data) > 0) {
                    record.output = xcb_randr_monitor_info_outputs(it.data)[0];
                    record.edid = edidOf(raw, *record.output);
                }
                records.push_back(std::move(record));
            }
            for (auto& monitor : decodeMonitors(records)) {
                result.push_back(Monitor{monitor.id, std::move(monitor.name), std::move(monitor.uuid), monitor.bounds,
                                         monitor.isBuiltIn});
            }
        }
    }
    // Without RandR, without a reply or with no monitor decoded, the root window counts as one
    // monitor. Callers rely on at least one entry: screens() takes the front one unchecked.
    if (result.empty()) {
        const auto& screen = connection.screen();
        result.push_back(Monitor{static_cast<DisplayID>(connection.root()), "screen", displayUUIDFor("screen", {}),
                                 Rect(0, 0, screen.width_in_pixels, screen.height_in_pixels), false});
    }
    connection.noteRepliesTaken();
    return result;
}

// The first monitor's bounds set up the coordinate conversion for all of them, so the order in
// which monitors() lists them matters.
std::vector<Screen> X11Screens::screens() {
    desktop_.catchUp();
    const auto& all = monitors();
    const X11Coordinates coordinates(all.front().bounds);
    std::vector<Rect> bounds;
    bounds.reserve(all.size());
    for (const auto& monitor : all) bounds.push_back(monitor.bounds);
    // The visible frames are matched to the monitors by index below, so the bounds must be passed
    // in the same order as the monitors.
    const auto visible = monitorVisibleFrames(bounds, workAreaOfCurrentDesktop(), monitorWorkAreasOfCurrentDesktop());
    std::vector<Screen> result;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& monitor = all[i];
        result.push_back(Screen{monitor.id, monitor.uuid, coordinates.rootToScreen(monitor.bounds),
                                coordinates.rootToScreen(visible[i]), monitor.isBuiltIn});
    }
    return result;
}

// Matches the atom of every desktop asked about so far, not only the current one, so a change to
// another desktop's areas is recognised too.
bool X11Screens::isWorkAreaProperty(xcb_atom_t property) const {
    return std::ranges::any_of(monitorWorkAreaAtoms_, [&](const auto& entry) { return entry.second == property; });
}

const std::vector<Rect>& X11Screens::monitorWorkAreasOfCurrentDesktop() {
    // Gives the failure path a list to refer to that outlives the call.
    static const std::vector<Rect> none;
    auto& connection = desktop_.connection();
    if (connection.hasFailed()) {
        monitorWorkAreas_.clear();
        return none;
    }
    const auto desktop = desktop_.currentDesktop();
    // An empty list is kept as well, so a desktop without the property is not asked about again
    // while its entry stands.
    if (const auto found = monitorWorkAreas_.find(desktop); found != monitorWorkAreas_.end()) return found->second;
    auto atom = monitorWorkAreaAtoms_.find(desktop);
    if (atom == monitorWorkAreaAtoms_.end()) {
        // Made even when no manager names it yet, so its first setting is heard as a change.
        atom = monitorWorkAreaAtoms_.emplace(desktop, internAtom(connection.raw(), "_GTK_WORKAREAS_D" + std::to_string(desktop)))
                   .first;
    }
    std::vector<Rect> areas;
    if (atom->second != XCB_ATOM_NONE) {
        // Each area is four numbers, so the limit on monitors is multiplied by four, both in the
        // request and when the reply is read.
        const auto reply = std::move(connection.readRootProperties(std::span(&atom->second, 1), XCB_ATOM_CARDINAL,
                                                                   static_cast<std::uint32_t>(4 * x11MaximumMonitors))
                                         .front());
        if (const auto numbers = numbersOfProperty(reply.get(), XCB_ATOM_CARDINAL, 4 * x11MaximumMonitors)) {
            areas = decodeWorkAreaRects(*numbers, x11MaximumMonitors);
        }
    }
    connection.noteRepliesTaken();
    return monitorWorkAreas_.emplace(desktop, std::move(areas)).first->second;
}

std::optional<Rect> X11Screens::workAreaOfCurrentDesktop() {
    auto& connection = desktop_.connection();
    // A server that went away sends no change: what it last said is not kept for an answer.
    if (connection.hasFailed()) {
        workAreas_.reset();
        return std::nullopt;
    }
    // A request that fails leaves an empty list, which is kept like any other: no work area is
    // then reported until the value is reset.
    if (!workAreas_) {
        auto& ewmh = connection.ewmh();
        std::vector<Rect> areas;
        xcb_ewmh_get_workarea_reply_t reply{};
        if (xcb_ewmh_get_workarea_reply(&ewmh, xcb_ewmh_get_workarea(&ewmh, connection.screenNumber()), &reply, nullptr) !=
            0) {
            for (std::uint32_t i = 0; i < reply.workarea_len; ++i) {
                const auto& area = reply.workarea[i];
                areas.emplace_back(area.x, area.y, area.width, area.height);
            }
            // The reply owns memory that must be released, which is done only after a successful
            // call and once the areas are copied out.
            xcb_ewmh_get_workarea_reply_wipe(&reply);
        }
        connection.noteRepliesTaken();
        workAreas_ = std::move(areas);
    }
    // The check for an empty list must come first, as size() - 1 would wrap around. A desktop past
    // the end takes the last area: with a single area listed, desktop 3 uses index 0.
    if (workAreas_->empty()) return std::nullopt;
    return (*workAreas_)[std::min<std::size_t>(desktop_.currentDesktop(), workAreas_->size() - 1)];
}

// The id is compared with the current list of monitors, so one that belonged to a monitor since
// removed gives no uuid.
std::optional<std::string> X11Screens::displayUUID(DisplayID display) {
    for (const auto& monitor : monitors()) {
        if (monitor.id == display) return monitor.uuid;
    }
    return std::nullopt;
}

Point X11Screens::pointerLocation() {
    auto& connection = desktop_.connection();
    auto* raw = connection.raw();
    const auto reply = adoptReply(xcb_query_pointer_reply(raw, xcb_query_pointer(raw, connection.root()), nullptr));
    connection.noteRepliesTaken();
    // A failed query gives a default point, which the caller cannot tell from a real position with
    // the same coordinates.
    if (!reply) return Point{};
    // The server answers in root coordinates; the conversion puts the point in the same space as
    // the bounds from screens().
    return desktop_.coordinates().rootToScreen(Point{static_cast<double>(reply->root_x), static_cast<double>(reply->root_y)});
}

Subscription X11Screens::observeScreenChanges(std::function<void()> handler) { return changed_.subscribe(std::move(handler)); }

}  // namespace torvane::os
