#pragma once

#include <vector>

#include "Platform/Applications/InstalledAppSnapshot.hpp"

namespace torvane {

// What the command router asks about apps, for the command that lists them.
class CommandRoutingApplicationProviding {
public:
    virtual ~CommandRoutingApplicationProviding() = default;
    // A full, synchronous scan of the installed apps. Main thread.
    virtual std::vector<InstalledAppSnapshot> installedApplications() = 0;
};

}  // namespace torvane
