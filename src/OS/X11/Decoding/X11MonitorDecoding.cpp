/*
 * Turns monitor records and work-area numbers into display descriptions and the rectangles windows
 * may be placed in. Decoding a monitor cuts its name and EDID to their limits first and derives
 * the UUID from those cut bytes. Work-area cardinals become rectangles separately, and the last
 * function matches such rectangles to monitors. No state is kept between calls.
 */
#include "OS/X11/Decoding/X11MonitorDecoding.hpp"

#include "Foundation/Uuid.hpp"
#include "OS/X11/Decoding/X11TextDecoding.hpp"

namespace torvane::os {

namespace {

// The match is case-sensitive and at the start of the name: "eDP-1" counts as built in, "DP-1"
// does not.
bool isBuiltInName(std::string_view name) {
    return name.starts_with("eDP") || name.starts_with("LVDS") || name.starts_with("DSI");
}

}  // namespace

std::string displayUUIDFor(std::string_view name, std::string_view edid) {
    // Two FNV-1a hashes with different offsets fill the 128 bits.
    std::uint64_t high = 0xcbf29ce484222325ULL;
    // The first offset with its 32-bit halves swapped.
    std::uint64_t low = 0x84222325cbf29ce4ULL;
    const auto mix = [&](std::string_view bytes) {
        for (const unsigned char byte : bytes) {
            high = (high ^ byte) * 0x100000001b3ULL;
            low = (low ^ byte) * 0x100000001b3ULL;
            // Feeds the first hash into the second, so the two halves do not run independently.
            low ^= high >> 29;
        }
    };
    // The newline separates the fields: name "A" with EDID "BC" hashes different bytes from "AB"
    // with "C". Changing the prefix, separator or order would change every display's UUID.
    mix("x11-display:");
    mix(name);
    mix("\n");
    mix(edid);
    Uuid::Bytes bytes{};
    for (std::size_t i = 0; i < 8; ++i) {
        // Most significant byte first: the shift runs from 56 at i = 0 down to 0 at i = 7.
        bytes[i] = static_cast<std::uint8_t>(high >> (56 - 8 * i));
        bytes[8 + i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
    }
    // Version 8 (built by the application's own rule), RFC variant.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x80);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes).text();
}

std::vector<X11MonitorInfo> decodeMonitors(std::span<const X11MonitorRecord> records) {
    std::vector<X11MonitorInfo> result;
    for (const auto& record : records) {
        if (result.size() == x11MaximumMonitors) break;
        // Skipped before anything is stored, so a monitor without an area takes no place in the
        // limit.
        if (record.width == 0 || record.height == 0) continue;
        X11MonitorInfo monitor;
        const auto rawName = std::string_view(record.name).substr(0, x11MaximumMonitorNameBytes);
        monitor.name = latin1ToUtf8(rawName);
        // A monitor without an output is identified by its name atom instead.
        monitor.id = static_cast<DisplayID>(record.output.value_or(record.nameAtom));
        // The UUID is taken from the bytes as written, so it stays what it was for every name.
        monitor.uuid = displayUUIDFor(rawName, std::string_view(record.edid).substr(0, x11MaximumEdidBytes));
        monitor.bounds = Rect(record.x, record.y, record.width, record.height);
        monitor.isBuiltIn = isBuiltInName(monitor.name);
        // The primary monitor is the first screen.
        result.insert(record.primary ? result.begin() : result.end(), std::move(monitor));
    }
    return result;
}

std::vector<Rect> decodeWorkAreaRects(std::span<const std::uint32_t> cardinals, std::size_t maximumCount) {
    std::vector<Rect> rects;
    // Testing i + 4 drops an incomplete tail: seven cardinals give one rectangle. An x of
    // 0xFFFFFFF6 reads as -10.
    for (std::size_t i = 0; i + 4 <= cardinals.size() && rects.size() < maximumCount; i += 4) {
        // Positions are signed on the wire; sizes are not.
        rects.emplace_back(static_cast<std::int32_t>(cardinals[i]), static_cast<std::int32_t>(cardinals[i + 1]),
                           cardinals[i + 2], cardinals[i + 3]);
    }
    return rects;
}

std::vector<Rect> monitorVisibleFrames(std::span<const Rect> monitors, std::optional<Rect> workArea,
                                       std::span<const Rect> monitorWorkAreas) {
    // Shared edges count as inside, but an area reaching past any side of the monitor is refused.
    const auto lies = [](const Rect& area, const Rect& monitor) {
        return !area.isEmpty() && area.minX() >= monitor.minX() && area.maxX() <= monitor.maxX() &&
               area.minY() >= monitor.minY() && area.maxY() <= monitor.maxY();
    };
    std::vector<Rect> frames;
    frames.reserve(monitors.size());
    for (const Rect& monitor : monitors) {
        const Rect* best = nullptr;
        for (const Rect& area : monitorWorkAreas) {
            // Only a strictly larger area replaces the best, so the earlier of two equal ones
            // stays.
            if (lies(area, monitor) && (!best || area.width() * area.height() > best->width() * best->height())) best = &area;
        }
        if (best) {
            frames.push_back(*best);
        } else if (workArea && workArea->intersects(monitor) && !workArea->intersection(monitor).isEmpty()) {
            // With a work area of 3840x1040 at (0, 40), a 1920x1080 monitor at (1920, 0) gets
            // 1920x1040 at (1920, 40).
            frames.push_back(workArea->intersection(monitor));
        } else {
            frames.push_back(monitor);
        }
    }
    // Each monitor added exactly one frame, so frame i belongs to monitor i.
    return frames;
}

}  // namespace torvane::os
