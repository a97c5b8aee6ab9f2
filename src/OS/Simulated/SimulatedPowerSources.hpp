#pragma once

#include <vector>

#include "OS/PowerSources.hpp"

namespace torvane::os {

// Power sources a test sets; none at first (a desktop machine).
class SimulatedPowerSources final : public PowerSources {
public:
    std::vector<PowerSource> powerSources() const override { return sources_; }
    void setPowerSources(std::vector<PowerSource> sources) { sources_ = std::move(sources); }
    // A laptop's battery ("BAT0") among the power sources, or no power source at all.
    void setInternalBattery(bool hasBattery) {
        sources_ = hasBattery ? std::vector<PowerSource>{PowerSource{.name = "BAT0", .type = PowerSourceType::battery}}
                              : std::vector<PowerSource>{};
    }

private:
    std::vector<PowerSource> sources_;
};

}  // namespace torvane::os
