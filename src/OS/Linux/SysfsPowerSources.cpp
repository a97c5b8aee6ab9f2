/*
 * Builds the list of power supplies from sysfs, taking each entry of the folder as one supply and
 * its small text files as attributes. Only the type is required; the other attributes change a
 * default when they can be read. The folder is read anew on each call.
 */
#include "OS/Linux/SysfsPowerSources.hpp"

#include <algorithm>
#include <optional>

#include "Foundation/RegularFile.hpp"

namespace torvane::os {

namespace {

// The kernel gives an attribute one page at the most (and reports that as each file's size).
constexpr std::uintmax_t attributeLimit = 4096;

// An unreadable file gives nullopt, while a blank one gives an empty string, so callers can tell
// the two apart. The trailing newline must go, because the values are compared whole: "Battery\n"
// would match no type.
std::optional<std::string> readAttribute(const std::filesystem::path& file) {
    std::string text;
    try {
        text = readFile(file, attributeLimit);
    } catch (const FileReadError&) {
        return std::nullopt;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

PowerSourceType powerSourceType(std::string_view text) {
    if (text == "Battery") return PowerSourceType::battery;
    if (text == "Mains") return PowerSourceType::mains;
    if (text == "UPS") return PowerSourceType::ups;
    // A prefix match, so that variants such as "USB_C" count as USB too.
    if (text.starts_with("USB")) return PowerSourceType::usb;
    return PowerSourceType::unknown;
}

}  // namespace

SysfsPowerSources::SysfsPowerSources(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::vector<PowerSource> SysfsPowerSources::powerSources() const {
    std::vector<PowerSource> sources;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder_, error);
    if (error) return sources;
    for (const auto& entry : entries) {
        const auto supply = entry.path();
        const auto type = readAttribute(supply / "type");
        if (!type) continue;
        PowerSource source{.name = supply.filename().string(), .type = powerSourceType(*type)};
        // Only an exact "0" means absent; a missing file leaves the field's default alone.
        if (const auto present = readAttribute(supply / "present")) source.isPresent = *present != "0";
        if (const auto scope = readAttribute(supply / "scope")) source.powersSystem = *scope != "Device";
        sources.push_back(std::move(source));
    }
    // The folder's order is the file system's; names give a stable one.
    std::ranges::sort(sources, {}, &PowerSource::name);
    return sources;
}

}  // namespace torvane::os
