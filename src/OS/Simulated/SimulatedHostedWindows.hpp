#pragma once

#include "OS/HostedWindows.hpp"

namespace torvane::os {

class SimulatedDesktop;

// Hosted windows on the simulated desktop: windows of its app records, changed as a user's
// program would change its own.
class SimulatedHostedWindows final : public HostedWindows {
public:
    explicit SimulatedHostedWindows(SimulatedDesktop& desktop) : desktop_(desktop) {}

    std::optional<WindowID> openWindow(ProcessID app, const HostedWindowRequest& request) override;
    void closeWindow(WindowID window) override;
    bool activate(ProcessID app, std::optional<WindowID> window) override;
    std::optional<HostedWindowState> windowState(WindowID window) override;
    std::optional<ProcessID> frontmostApp() override;
    std::optional<WindowID> focusedWindow(ProcessID app) override;

private:
    // The height of the display at the origin, which both coordinate spaces share.
    double primaryHeight() const;

    SimulatedDesktop& desktop_;
};

}  // namespace torvane::os
