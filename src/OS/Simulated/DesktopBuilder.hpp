#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "OS/Simulated/DesktopDescription.hpp"
#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane::os {

// Builds desktop descriptions in code, for tests:
//     auto description = DesktopBuilder()
//         .display(Rect(0, 0, 1440, 900), {1, 2})
//         .app("Browser", "org.example.browser")
//             .window("Start", Rect(100, 100, 800, 600))
//             .window("Elsewhere", Rect(100, 100, 800, 600), 2)
//         .description();
// Windows go to the app added last; `withApp` and `withWindow` adjust the last app or window.
class DesktopBuilder {
public:
    DesktopBuilder& display(const Rect& bounds, std::vector<SpaceID> spaces = {}, std::optional<SpaceID> currentSpace = {});
    // A running regular app.
    DesktopBuilder& app(std::string name, std::optional<std::string> bundleIdentifier = std::nullopt,
                        std::optional<ProcessID> pid = std::nullopt);
    // An app that is installed at `location` and does not run.
    DesktopBuilder& installedApp(std::string name, std::string bundleIdentifier, std::string location);
    DesktopBuilder& window(std::string title, const Rect& frame, std::optional<SpaceID> space = std::nullopt);
    DesktopBuilder& withApp(const std::function<void(AppDescription&)>& change);
    DesktopBuilder& withWindow(const std::function<void(WindowDescription&)>& change);
    DesktopBuilder& frontmost(std::string nameOrPid);
    DesktopBuilder& with(const std::function<void(DesktopDescription&)>& change);

    const DesktopDescription& description() const { return description_; }
    std::unique_ptr<SimulatedDesktop> build(Clock& clock, MainExecutor& executor) const;

private:
    AppDescription& lastApp();
    DesktopDescription description_;
};

}  // namespace torvane::os
