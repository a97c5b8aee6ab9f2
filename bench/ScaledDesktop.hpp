#pragma once

// Simulated desktops of a chosen size for the scaling benchmarks: `windows` windows, 10 to an app,
// over `spaces` Spaces of one display, Space 1 shown and "App 0" in front. Most apps spread their
// windows over the Spaces; four apps keep theirs together, so a press can be made to stay on the
// shown Space or to change it:
//   "Near 1", "Near 2"  every window on Space 1 (shown)
//   "Far 1"             every window on Space 2
//   "Far 2"             every window on Space 3

#include <string>

#include <fmt/format.h>

#include "OS/Simulated/DesktopBuilder.hpp"

namespace torvane::bench {

inline constexpr int windowsPerScaledApp = 10;
inline constexpr os::ProcessID firstScaledPID = 2000;

struct ScaledApps {
    static constexpr const char* near1 = "Near 1";
    static constexpr const char* near2 = "Near 2";
    static constexpr const char* far1 = "Far 1";
    static constexpr const char* far2 = "Far 2";
};

inline os::DesktopDescription scaledDesktop(int windows, int spaces) {
    os::DesktopBuilder builder;
    std::vector<os::SpaceID> spaceIDs;
    for (int s = 1; s <= spaces; ++s) spaceIDs.push_back(static_cast<os::SpaceID>(s));
    builder.display(Rect(0, 0, 2560, 1440), spaceIDs, 1);
    const int apps = windows / windowsPerScaledApp;
    const char* grouped[] = {ScaledApps::near1, ScaledApps::near2, ScaledApps::far1, ScaledApps::far2};
    const os::SpaceID groupedSpace[] = {1, 1, 2, 3};
    for (int a = 0; a < apps; ++a) {
        const bool isGrouped = a >= 1 && a <= 4;
        const std::string name = isGrouped ? grouped[a - 1] : fmt::format("App {}", a);
        builder.app(name, fmt::format("org.example.scaled{}", a), firstScaledPID + a);
        for (int w = 0; w < windowsPerScaledApp; ++w) {
            const os::SpaceID space =
                isGrouped ? groupedSpace[a - 1] : static_cast<os::SpaceID>(1 + (w + a) % spaces);
            builder.window(fmt::format("{} window {}", name, w), Rect(20.0 * w, 30.0 + (a % 100) * 10, 900, 700), space);
        }
    }
    return builder.frontmost("App 0").description();
}

}  // namespace torvane::bench
