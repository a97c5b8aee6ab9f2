#pragma once

#include <filesystem>

#include "OS/PowerSources.hpp"

namespace torvane::os {

// The power supplies the kernel lists in sysfs: one folder per supply with the attributes "type"
// ("Battery", "Mains", "UPS", "USB"), "present" ("0" or "1"; present when missing) and "scope"
// ("Device" for the battery of an attached device; the machine's own when missing). Supplies whose
// type cannot be read are left out; a missing folder gives none.
class SysfsPowerSources final : public PowerSources {
public:
    explicit SysfsPowerSources(std::filesystem::path folder = "/sys/class/power_supply");

    std::vector<PowerSource> powerSources() const override;

private:
    std::filesystem::path folder_;
};

}  // namespace torvane::os
