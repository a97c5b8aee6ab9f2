#pragma once

// The busy simulated desktop the window benchmarks share: 50 apps with 10 windows each, spread over
// the 4 Spaces of one display, "App 0" in front.

#include <functional>

#include <fmt/format.h>

#include "Foundation/WorkQueue.hpp"
#include "OS/Simulated/DesktopBuilder.hpp"

namespace torvane::bench {

inline constexpr int appCount = 50;
inline constexpr int windowsPerApp = 10;
inline constexpr os::ProcessID firstPID = 1000;
// The app whose windows all lie on Spaces other than the one shown.
inline constexpr os::ProcessID hiddenApp = firstPID + appCount - 1;

inline os::DesktopDescription busyDesktop() {
    os::DesktopBuilder builder;
    builder.display(Rect(0, 0, 2560, 1440), {1, 2, 3, 4}, 1);
    for (int a = 0; a < appCount; ++a) {
        const os::ProcessID pid = firstPID + a;
        builder.app(fmt::format("App {}", a), fmt::format("org.example.app{}", a), pid);
        for (int w = 0; w < windowsPerApp; ++w) {
            // Windows go round the four Spaces; the last app has none on the one shown.
            const os::SpaceID space = pid == hiddenApp ? 2 + w % 3 : 1 + (w + a) % 4;
            builder.window(fmt::format("App {} window {}", a, w), Rect(20.0 * w, 30.0 + 10 * a, 900, 700), space);
        }
    }
    return builder.frontmost("App 0").description();
}

// Work handed to it is dropped: the Space window cache's writes and telemetry hand-offs are not
// what the window benchmarks measure.
class DiscardingWorkQueue final : public WorkQueue {
public:
    void async(std::function<void()>) override {}
};

}  // namespace torvane::bench
