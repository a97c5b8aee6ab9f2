#pragma once

#include "OS/WindowServer.hpp"

namespace torvane::os {

class SimulatedDesktop;

// The window list of the simulated desktop.
class SimulatedWindowServer final : public WindowServer {
public:
    explicit SimulatedWindowServer(SimulatedDesktop& desktop) : desktop_(desktop) {}

    std::optional<nlohmann::json> copyWindowInfo(std::uint32_t options, WindowID relativeToWindow) override;
    std::optional<WindowID> windowNumberAt(Point screenPoint) override;

private:
    SimulatedDesktop& desktop_;
};

}  // namespace torvane::os
