/*
 * Names power source types and decides from a list of sources whether the machine has a battery of
 * its own.
 */
#include "OS/PowerSources.hpp"

#include <algorithm>

namespace torvane::os {

std::string_view rawValue(PowerSourceType type) {
    switch (type) {
    case PowerSourceType::battery: return "battery";
    case PowerSourceType::mains: return "mains";
    case PowerSourceType::ups: return "ups";
    case PowerSourceType::usb: return "usb";
    case PowerSourceType::unknown: return "unknown";
    }
    return "unknown";
}

bool hasInternalBattery(const std::vector<PowerSource>& sources) {
    return std::ranges::any_of(sources, [](const PowerSource& source) {
        // A mouse battery fails powersSystem and an empty bay fails isPresent; an empty list gives
        // false.
        return source.type == PowerSourceType::battery && source.isPresent && source.powersSystem;
    });
}

}  // namespace torvane::os
