#pragma once

#include <vector>

#include "OS/PowerSources.hpp"

namespace torvane::os {

// Power sources a test sets; none at first (a desktop machine).
class SimulatedPowerSources final : public PowerSources {
public:
    std::vector<PowerSource> powerSources() const override { return sources_; }
    void setPowerSources(std::vector<PowerSource> sources) { sources_ = std::move(sources); }

private:
    std::vector<PowerSource> sources_;
};

}  // namespace torvane::os
