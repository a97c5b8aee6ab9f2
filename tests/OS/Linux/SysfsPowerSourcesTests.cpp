/*
 * Checks how power supplies are read from a folder tree like the kernel's, and the rule that tells
 * from them whether the machine has a battery of its own. The reader takes its root folder as an
 * argument, so the tests can build one and compare the complete list it returns.
 */
#include "OS/Linux/SysfsPowerSources.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "Foundation/AtomicFile.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::os::sysfs_power_sources_tests {
namespace {

namespace fs = std::filesystem;

// A power-supply folder laid out as the kernel lays it out, one attribute file per value.
void addSupply(const fs::path& folder, const std::string& name, const std::map<std::string, std::string>& attributes) {
    // The value gets a line break at its end, as in the kernel's own files, so the reader has to
    // strip it before comparing.
    fs::create_directories(folder / name);
    for (const auto& [attribute, value] : attributes) writeFileAtomically(folder / name / attribute, value + "\n");
}

TEST(SysfsPowerSourcesTest, ReadsEverySupplyTheKernelLists) {
    testing::TemporaryDirectory folder;
    const fs::path root = folder.path();
    // The supplies are added out of order, and the result is sorted by name. One without a
    // "present" file counts as present, and the scope "Device" means that it does not power the
    // machine.
    addSupply(root, "BAT0", {{"type", "Battery"}, {"present", "1"}});
    addSupply(root, "AC", {{"type", "Mains"}});
    addSupply(root, "hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}});
    addSupply(root, "BAT1", {{"type", "Battery"}, {"present", "0"}});
    addSupply(root, "ucsi-source-psy", {{"type", "USB_PD"}});
    addSupply(root, "no-type", {{"present", "1"}});
    // 5000 bytes is more than a common 4096-byte page, which is what a sysfs attribute is held to.
    // This supply is left out, like those whose type is absent or is a folder.
    addSupply(root, "huge", {{"type", std::string(5000, 'B')}});
    fs::create_directories(root / "type-is-a-folder" / "type");

    EXPECT_EQ(SysfsPowerSources(root).powerSources(),
              (std::vector<PowerSource>{
                  {.name = "AC", .type = PowerSourceType::mains},
                  {.name = "BAT0", .type = PowerSourceType::battery},
                  {.name = "BAT1", .type = PowerSourceType::battery, .isPresent = false},
                  {.name = "hidpp_battery_0", .type = PowerSourceType::battery, .powersSystem = false},
                  {.name = "ucsi-source-psy", .type = PowerSourceType::usb},
              }));
    // A root that does not exist gives an empty list, not an error.
    EXPECT_TRUE(SysfsPowerSources(root / "missing").powerSources().empty());
}

TEST(PowerSourcesTest, OnlyAPresentBatteryOfTheMachineMakesItPortable) {
    const PowerSource battery{.name = "BAT0", .type = PowerSourceType::battery};
    // A source counts when it is a battery, is present and powers the system. The cases with a
    // source that expect false each break just one of these.
    const struct {
        const char* label;
        std::vector<PowerSource> sources;
        bool portable;
    } cases[] = {
        {"no sources", {}, false},
        {"mains only", {{.name = "AC", .type = PowerSourceType::mains}}, false},
        {"battery", {battery}, true},
        {"battery taken out", {{.name = "BAT0", .type = PowerSourceType::battery, .isPresent = false}}, false},
        {"mouse battery", {{.name = "mouse", .type = PowerSourceType::battery, .powersSystem = false}}, false},
        {"UPS", {{.name = "ups", .type = PowerSourceType::ups}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(hasInternalBattery(c.sources), c.portable);
    }
}

}  // namespace
}  // namespace torvane::os::sysfs_power_sources_tests
