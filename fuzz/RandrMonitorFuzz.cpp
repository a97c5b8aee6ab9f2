// The RandR monitors as a client that adds its own may leave them: any number, any names (atom
// names are bytes), any geometry, any EDID. The displays made of them are bounded in number, have
// an area, valid UTF-8 names and well-formed UUIDs that follow from the name and EDID alone, and
// the primary one comes first. Work areas given as any rectangles, per monitor or for the whole
// screen, leave each display a visible part of itself.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Utf8.hpp"
#include "Foundation/Uuid.hpp"
#include "FuzzSupport.hpp"
#include "OS/X11/Decoding/X11MonitorDecoding.hpp"

namespace {

using namespace torvane::os;
using torvane::fuzz::require;

// Reads the input as a run of monitor records.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool done() const { return bytes_.empty(); }
    template <typename T>
    T number() {
        T value{};
        const auto size = std::min(sizeof(T), bytes_.size());
        std::memcpy(&value, bytes_.data(), size);
        bytes_.remove_prefix(size);
        return value;
    }
    std::string text(std::size_t length) {
        const auto taken = bytes_.substr(0, length);
        bytes_.remove_prefix(taken.size());
        return std::string(taken);
    }

private:
    std::string_view bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader reader(torvane::fuzz::textOf(data, size));
    std::vector<X11MonitorRecord> records;
    std::vector<std::uint32_t> areaCardinals;
    std::optional<torvane::Rect> workArea;
    while (!reader.done() && records.size() < 4 * x11MaximumMonitors) {
        X11MonitorRecord record;
        const auto flags = reader.number<std::uint8_t>();
        if ((flags & 12) != 0) {
            // A work area: one per monitor, or the whole screen's.
            std::vector<std::uint32_t> cardinals;
            for (int i = 0; i < 4; ++i) cardinals.push_back(reader.number<std::uint32_t>());
            if ((flags & 4) != 0) {
                areaCardinals.insert(areaCardinals.end(), cardinals.begin(), cardinals.end());
            } else {
                workArea = decodeWorkAreaRects(cardinals, 1).front();
            }
            continue;
        }
        record.nameAtom = reader.number<std::uint32_t>();
        record.primary = (flags & 1) != 0;
        record.x = reader.number<std::int16_t>();
        record.y = reader.number<std::int16_t>();
        record.width = reader.number<std::uint16_t>();
        record.height = reader.number<std::uint16_t>();
        record.name = reader.text(reader.number<std::uint16_t>() % 1024);
        if ((flags & 2) != 0) {
            record.output = reader.number<std::uint32_t>();
            record.edid = reader.text(reader.number<std::uint16_t>() % 1024);
        }
        records.push_back(std::move(record));
    }

    const auto monitors = decodeMonitors(records);
    require(monitors.size() <= x11MaximumMonitors, "the monitors are bounded");
    std::size_t bad = 0;
    for (const auto& monitor : monitors) {
        require(monitor.bounds.size.width > 0 && monitor.bounds.size.height > 0, "a display has an area");
        require(torvane::utf8::isValid(monitor.name, bad), "a display's name is valid UTF-8");
        require(monitor.name.size() <= 2 * x11MaximumMonitorNameBytes, "a display's name is bounded");
        require(torvane::Uuid::parse(monitor.uuid).has_value(), "a display's UUID is well formed");
    }
    const bool anyPrimary = std::any_of(records.begin(), records.end(), [](const X11MonitorRecord& record) {
        return record.primary && record.width > 0 && record.height > 0;
    });
    if (anyPrimary && !records.empty() && !monitors.empty()) {
        // The first primary one with an area among the first monitors read comes first.
        bool found = false;
        std::size_t kept = 0;
        for (const auto& record : records) {
            if (record.width == 0 || record.height == 0) continue;
            if (kept++ == x11MaximumMonitors) break;
            if (record.primary) found = true;
        }
        if (found) {
            require(std::any_of(records.begin(), records.end(),
                                [&](const X11MonitorRecord& record) {
                                    return record.primary && record.width > 0 && record.height > 0 &&
                                           displayUUIDFor(std::string_view(record.name).substr(0, x11MaximumMonitorNameBytes),
                                                          std::string_view(record.edid).substr(0, x11MaximumEdidBytes)) ==
                                               monitors.front().uuid;
                                }),
                    "a primary display comes first");
        }
    }
    std::vector<torvane::Rect> bounds;
    for (const auto& monitor : monitors) bounds.push_back(monitor.bounds);
    const auto areas = decodeWorkAreaRects(areaCardinals, x11MaximumMonitors);
    require(areas.size() <= x11MaximumMonitors, "the work areas are bounded");
    const auto visible = monitorVisibleFrames(bounds, workArea, areas);
    require(visible.size() == bounds.size(), "every display has a visible frame");
    for (std::size_t i = 0; i < visible.size(); ++i) {
        require(!visible[i].isEmpty() && visible[i].minX() >= bounds[i].minX() && visible[i].maxX() <= bounds[i].maxX() &&
                    visible[i].minY() >= bounds[i].minY() && visible[i].maxY() <= bounds[i].maxY(),
                "a visible frame is a part of its display");
    }
    return 0;
}
