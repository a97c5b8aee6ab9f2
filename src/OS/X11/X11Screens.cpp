#include "OS/X11/X11Screens.hpp"

#include <xcb/randr.h>

#include <algorithm>

#include "Foundation/Uuid.hpp"
#include "OS/X11/X11Desktop.hpp"

namespace torvane::os {

namespace {

// A UUID that follows from the display's name and EDID: the same display always gets the same one.
std::string displayUUIDFor(std::string_view name, std::string_view edid) {
    // Two FNV-1a hashes with different offsets fill the 128 bits.
    std::uint64_t high = 0xcbf29ce484222325ULL;
    std::uint64_t low = 0x84222325cbf29ce4ULL;
    const auto mix = [&](std::string_view bytes) {
        for (const unsigned char byte : bytes) {
            high = (high ^ byte) * 0x100000001b3ULL;
            low = (low ^ byte) * 0x100000001b3ULL;
            low ^= high >> 29;
        }
    };
    mix("x11-display:");
    mix(name);
    mix("\n");
    mix(edid);
    Uuid::Bytes bytes{};
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<std::uint8_t>(high >> (56 - 8 * i));
        bytes[8 + i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
    }
    // Version 8 (built by the application's own rule), RFC variant.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x80);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes).text();
}

std::string atomName(xcb_connection_t* connection, xcb_atom_t atom) {
    const auto reply = adoptReply(xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr));
    if (!reply) return {};
    return std::string(xcb_get_atom_name_name(reply.get()), static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

std::string edidOf(xcb_connection_t* connection, xcb_randr_output_t output) {
    const xcb_atom_t edid = internAtom(connection, "EDID");
    if (edid == XCB_ATOM_NONE) return {};
    const auto reply = adoptReply(xcb_randr_get_output_property_reply(
        connection, xcb_randr_get_output_property(connection, output, edid, XCB_ATOM_ANY, 0, 64, 0, 0), nullptr));
    if (!reply) return {};
    const auto* data = xcb_randr_get_output_property_data(reply.get());
    return std::string(reinterpret_cast<const char*>(data),
                       static_cast<std::size_t>(xcb_randr_get_output_property_data_length(reply.get())));
}

bool isBuiltInName(std::string_view name) {
    return name.starts_with("eDP") || name.starts_with("LVDS") || name.starts_with("DSI");
}

}  // namespace

std::vector<X11Screens::Monitor> X11Screens::monitors() {
    // A server that went away sends no change: what it last said is not kept for an answer.
    if (desktop_.connection().hasFailed()) {
        monitors_.reset();
        return readMonitors();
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
        const auto reply =
            adoptReply(xcb_randr_get_monitors_reply(raw, xcb_randr_get_monitors(raw, connection.root(), 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0; xcb_randr_monitor_info_next(&it)) {
                const auto& info = *it.data;
                Monitor monitor;
                monitor.name = atomName(raw, info.name);
                const auto* outputs = xcb_randr_monitor_info_outputs(it.data);
                const bool hasOutput = xcb_randr_monitor_info_outputs_length(it.data) > 0;
                monitor.id = hasOutput ? static_cast<DisplayID>(outputs[0]) : static_cast<DisplayID>(info.name);
                monitor.uuid = displayUUIDFor(monitor.name, hasOutput ? edidOf(raw, outputs[0]) : std::string());
                monitor.bounds = Rect(info.x, info.y, info.width, info.height);
                monitor.isBuiltIn = isBuiltInName(monitor.name);
                // The primary monitor is the first screen.
                result.insert(info.primary ? result.begin() : result.end(), std::move(monitor));
            }
        }
    }
    if (result.empty()) {
        const auto& screen = connection.screen();
        result.push_back(Monitor{static_cast<DisplayID>(connection.root()), "screen", displayUUIDFor("screen", {}),
                                 Rect(0, 0, screen.width_in_pixels, screen.height_in_pixels), false});
    }
    connection.noteRepliesTaken();
    return result;
}

std::vector<Screen> X11Screens::screens() {
    desktop_.processEvents();
    const auto all = monitors();
    const X11Coordinates coordinates(all.front().bounds);
    const auto workArea = workAreaOfCurrentDesktop();
    std::vector<Screen> result;
    for (const auto& monitor : all) {
        Rect visible = monitor.bounds;
        if (workArea && workArea->intersects(monitor.bounds)) visible = workArea->intersection(monitor.bounds);
        result.push_back(Screen{monitor.id, monitor.uuid, coordinates.rootToScreen(monitor.bounds),
                                coordinates.rootToScreen(visible), monitor.isBuiltIn});
    }
    return result;
}

std::optional<Rect> X11Screens::workAreaOfCurrentDesktop() {
    auto& connection = desktop_.connection();
    // A server that went away sends no change: what it last said is not kept for an answer.
    if (connection.hasFailed()) {
        workAreas_.reset();
        return std::nullopt;
    }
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
            xcb_ewmh_get_workarea_reply_wipe(&reply);
        }
        connection.noteRepliesTaken();
        workAreas_ = std::move(areas);
    }
    if (workAreas_->empty()) return std::nullopt;
    return (*workAreas_)[std::min<std::size_t>(desktop_.currentDesktop(), workAreas_->size() - 1)];
}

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
    if (!reply) return Point{};
    return desktop_.coordinates().rootToScreen(Point{static_cast<double>(reply->root_x), static_cast<double>(reply->root_y)});
}

Subscription X11Screens::observeScreenChanges(std::function<void()> handler) { return changed_.subscribe(std::move(handler)); }

}  // namespace torvane::os
