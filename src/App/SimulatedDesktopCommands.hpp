#pragma once

#include "Features/CommandAPI/DesktopCommandHandling.hpp"
#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane {

// The command tool's way into the simulated desktop the program runs on: list its displays, plug
// an external display in to the right of the others, unplug one. What the desktop does then (screen
// notifications, windows gathering on the primary display) is what the program sees of a real
// screen change. The desktop must outlive this.
class SimulatedDesktopCommands final : public DesktopCommandHandling {
public:
    // Larger displays than this are a typing error rather than a screen.
    static constexpr std::int64_t largestDisplaySide = 16384;

    explicit SimulatedDesktopCommands(os::SimulatedDesktop& desktop) : desktop_(desktop) {}

    TorvaneCommandResponse handle(const TorvaneDesktopCommand& command) override;

private:
    TorvaneCommandResponse displays() const;
    TorvaneCommandResponse addDisplay(const TorvaneDesktopCommand& command);
    TorvaneCommandResponse removeDisplay(const TorvaneDesktopCommand& command);

    os::SimulatedDesktop& desktop_;
};

}  // namespace torvane
