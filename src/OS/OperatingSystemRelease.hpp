#pragma once

#include <string>
#include <string_view>

namespace torvane::os {

// Which system the program runs on, as the distribution names itself in os-release(5).
struct OperatingSystemRelease {
    std::string name = "Linux";  // NAME, e.g. "Debian GNU/Linux"
    std::string versionID;       // VERSION_ID, e.g. "12" or "24.04"; may be empty (rolling releases)

    bool operator==(const OperatingSystemRelease&) const = default;

    // "Debian GNU/Linux 12", or the name alone without a version.
    std::string displayText() const;
    // The name and only the major part of the version, "Ubuntu 24" for "24.04": coarse enough to
    // travel with anonymous analytics.
    std::string majorVersionText() const;
};

// Reads the NAME and VERSION_ID lines of an os-release text; quotes and backslash escapes are
// undone, other lines are ignored, missing keys keep their defaults.
OperatingSystemRelease parseOperatingSystemRelease(std::string_view text);

// The running system's release, from "/etc/os-release" or else "/usr/lib/os-release"; the defaults
// when neither can be read.
OperatingSystemRelease currentOperatingSystemRelease();

}  // namespace torvane::os
