#pragma once

#include <vector>

#include "Platform/Applications/InstalledAppSnapshot.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"

namespace torvane {

// The two app lists of the application provider that features read without the rest of it: the
// regular apps running now, and a full (slow) scan of the installed apps. Main thread.
class ApplicationListProviding {
public:
    virtual ~ApplicationListProviding() = default;
    virtual std::vector<RunningAppSnapshot> runningApplications() = 0;
    virtual std::vector<InstalledAppSnapshot> installedApplications() = 0;
};

}  // namespace torvane
