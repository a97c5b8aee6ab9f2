/*
 * Answers desktop commands by reading or changing the displays of the simulated desktop. One entry
 * point picks the method by the command's action, and that method reads the desktop's current
 * description, so no copy of the displays is kept between commands. Input is checked before
 * anything changes: a refused command returns a failure with its own code and leaves the desktop
 * as it was.
 */
#include "App/SimulatedDesktopCommands.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

namespace torvane {

namespace {

// "2 (2560 × 1440 at 1512, 0)", with ", built-in" for the machine's own panel.
std::string displayText(const os::DisplayDescription& display) {
    return fmt::format("{} ({} × {} at {}, {}{})", display.id, display.bounds.size.width, display.bounds.size.height,
                       display.bounds.origin.x, display.bounds.origin.y, display.builtIn ? ", built-in" : "");
}

TorvaneCommandResponse success(std::string code, std::string message) {
    return TorvaneCommandResponse{.ok = true, .code = std::move(code), .message = std::move(message)};
}

}  // namespace

TorvaneCommandResponse SimulatedDesktopCommands::handle(const TorvaneDesktopCommand& command) {
    switch (command.action) {
    case TorvaneDesktopAction::displays: return displays();
    case TorvaneDesktopAction::addDisplay: return addDisplay(command);
    case TorvaneDesktopAction::removeDisplay: return removeDisplay(command);
    }
    // Reached only by a value outside the listed actions. The switch has no default label, so a
    // compiler that warns about unhandled enumerators can point out a newly added action.
    return TorvaneCommandResponse::failure("Unsupported desktop action.", "invalid-request");
}

TorvaneCommandResponse SimulatedDesktopCommands::displays() const {
    std::string list;
    for (const auto& display : desktop_.description().displays) {
        list += (list.empty() ? "" : ", ") + displayText(display);
    }
    return success("ok", fmt::format("Displays: {}.", list));
}

TorvaneCommandResponse SimulatedDesktopCommands::addDisplay(const TorvaneDesktopCommand& command) {
    // Each side falls back by itself: a command giving only a width of 1920 adds a 1920 × 1440
    // display.
    const std::int64_t width = command.width.value_or(2560);
    const std::int64_t height = command.height.value_or(1440);
    // Both limits are inclusive: 16384 is accepted, 16385 is refused.
    if (width < 1 || height < 1 || width > largestDisplaySide || height > largestDisplaySide) {
        return TorvaneCommandResponse::failure(
            fmt::format("A display is from 1 to {} points wide and high, not {} × {}.", largestDisplaySide, width, height),
            "invalid-display-size");
    }
    // To the right of every display there is, top edges aligned with the primary one.
    double right = 0;
    // With displays 1512 wide at 0 and 2560 wide at 1512, the right edges are 1512 and 4072, so
    // the new one starts at 4072. Displays that end left of the origin leave the start at 0.
    for (const auto& display : desktop_.description().displays) {
        right = std::max(right, display.bounds.origin.x + display.bounds.size.width);
    }
    os::DisplayDescription added;
    added.bounds = Rect(right, 0, static_cast<double>(width), static_cast<double>(height));
    // The desktop chooses the id; storing it here lets the answer name the display that was added.
    added.id = desktop_.screens().addDisplay(added);
    return success("display-added", fmt::format("Added display {}.", displayText(added)));
}

TorvaneCommandResponse SimulatedDesktopCommands::removeDisplay(const TorvaneDesktopCommand& command) {
    if (!command.display) return TorvaneCommandResponse::failure("Say which display to remove.", "missing-display");
    // A copy, so the entry found in it can still be read for the answer after the desktop has
    // removed the display.
    const auto displays = desktop_.description().displays;
    // Checked before the cast below: a number outside the id type's range could otherwise wrap
    // round to the id of another display.
    const bool isDisplayNumber = *command.display >= 1 && *command.display <= std::numeric_limits<os::DisplayID>::max();
    const auto found = isDisplayNumber
                           ? std::ranges::find(displays, static_cast<os::DisplayID>(*command.display), &os::DisplayDescription::id)
                           : displays.end();
    if (found == displays.end()) {
        return TorvaneCommandResponse::failure(fmt::format("The simulated desktop has no display {}.", *command.display),
                                               "display-not-found");
    }
    // The first entry of the description is taken as the primary display.
    if (found == displays.begin()) {
        return TorvaneCommandResponse::failure("The primary display cannot be removed.", "primary-display");
    }
    desktop_.screens().removeDisplay(found->id);
    return success("display-removed", fmt::format("Removed display {}.", found->id));
}

}  // namespace torvane
