#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::os {

enum class PowerSourceType { battery, mains, ups, usb, unknown };

// "battery", "mains", "ups", "usb", "unknown".
std::string_view rawValue(PowerSourceType type);

// One source of power the machine reports.
struct PowerSource {
    std::string name;
    PowerSourceType type = PowerSourceType::unknown;
    bool isPresent = true;
    // Powers the machine itself, not a device attached to it (a mouse or keyboard battery).
    bool powersSystem = true;

    bool operator==(const PowerSource&) const = default;
};

// The machine's power sources, read afresh on every call. Never fails: what cannot be read is
// left out.
class PowerSources {
public:
    virtual ~PowerSources() = default;
    virtual std::vector<PowerSource> powerSources() const = 0;
};

// Whether the machine is a portable computer: it has a present battery that powers the machine.
bool hasInternalBattery(const std::vector<PowerSource>& sources);

}  // namespace torvane::os
