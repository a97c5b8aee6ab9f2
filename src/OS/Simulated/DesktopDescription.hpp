#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Geometry.hpp"
#include "OS/ActivationPolicy.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// Everything in a desktop description is in the window server's space: origin at the top left
// of the primary (first) display, y growing downwards, in points.

struct DisplayDescription {
    // Assigned (1, 2, ...) when 0.
    DisplayID id = 0;
    // Derived from the id when absent.
    std::optional<std::string> uuid{};
    Rect bounds{};
    // The area not covered by the menu bar and Dock; the bounds less a 25-point menu bar when absent.
    std::optional<Rect> visibleBounds{};
    // Assigned (one new Space) when empty.
    std::vector<SpaceID> spaces{};
    // The first Space when absent.
    std::optional<SpaceID> currentSpace{};
    // The display built into the machine.
    bool builtIn = false;

    bool operator==(const DisplayDescription&) const = default;
};

struct WindowDescription {
    // Assigned when absent.
    std::optional<WindowID> number{};
    // The identifier of the window's accessibility element inside its app; assigned when absent.
    std::optional<std::uint64_t> elementID{};
    // Absent: the window has no title attribute at all.
    std::optional<std::string> title{};
    std::optional<std::string> role = "AXWindow";
    std::optional<std::string> subrole = "AXStandardWindow";
    std::optional<std::string> identifier{};
    std::optional<std::string> document{};
    // Whether `document` is given to readers as a URL rather than as text.
    bool documentIsURL = false;
    Rect frame{};
    // Absent: the current Space of the display under the frame's centre (for windows that are
    // not on all Spaces).
    std::optional<SpaceID> space{};
    bool allSpaces = false;
    // The display of a window on all Spaces; the one under the frame's centre when absent.
    std::optional<DisplayID> display{};
    bool minimized = false;
    std::int64_t layer = 0;
    double alpha = 1.0;
    // A desktop element (the desktop picture and icons): left out when the window list is asked
    // to exclude desktop elements.
    bool desktopElement = false;
    std::optional<Size> minimumSize{};
    std::optional<Size> maximumSize{};
    bool resizable = true;
    bool movable = true;
    // A frame written to the window shows only after this long (on the desktop's clock).
    std::int64_t settleMilliseconds = 0;
    // Position and size writes fail (`cannotComplete`) although the attributes say they can be set.
    bool refusesFrameWrites = false;
    // How many more times the app puts the window back where it stood before a frame write: the
    // writes take, and the next read finds the window at its old frame.
    std::int64_t movesBack = 0;
    // Writing "AXMinimized" true fails (`cannotComplete`); un-minimizing still works.
    bool refusesMinimizing = false;
    // The window never takes the keyboard focus (a clock, say): "AXFocused" cannot be set on it.
    bool refusesKeyboardFocus = false;
    // The app's focused and main window.
    bool focused = false;
    bool main = false;

    bool operator==(const WindowDescription&) const = default;
};

struct AppDescription {
    // The localized name; an app may have none.
    std::optional<std::string> name{};
    std::optional<std::string> bundleIdentifier{};
    // The bundle's location. An app with a location is installed there.
    std::optional<std::string> location{};
    // Information dictionary values of the bundle ("CFBundleDisplayName", "CFBundleName",
    // "CFBundleShortVersionString"); `info` adds or overrides raw values of any type.
    std::optional<std::string> displayName{};
    std::optional<std::string> bundleName{};
    std::optional<std::string> version{};
    nlohmann::json info = nlohmann::json::object();
    ActivationPolicy policy = ActivationPolicy::regular;
    bool running = true;
    // Assigned when absent (and the app runs).
    std::optional<ProcessID> pid{};
    bool hidden = false;
    // Still listed, but already marked as terminated.
    bool terminated = false;
    // The value of the app's "AXEnhancedUserInterface" attribute; absent: unsupported.
    std::optional<bool> enhancedUserInterface{};
    std::optional<std::string> icon{};
    // The running app's windows, front to back.
    std::vector<WindowDescription> windows{};
    // The windows a launch opens.
    std::vector<WindowDescription> launchWindows{};

    bool operator==(const AppDescription&) const = default;
};

struct DesktopDescription {
    std::vector<DisplayDescription> displays{};
    std::vector<AppDescription> apps{};
    // The frontmost app: its pid, name or bundle identifier. The first running regular app when absent.
    std::optional<std::string> frontmost{};
    // The program itself among the running apps (its pid, name or bundle identifier): keys typed
    // while it is frontmost reach it, and it sets its own activation policy. Absent: not on the desktop.
    std::optional<std::string> ownApplication{};
    std::optional<Point> pointer{};
    bool accessibilityTrusted = true;
    bool inputMonitoringGranted = true;
    std::string homeDirectory = "/Users/simulated";
    // The application folders of the user, local and system domains.
    std::vector<std::string> applicationDirectories = {"/Users/simulated/Applications", "/Applications",
                                                       "/System/Applications"};
    // Further folders that exist (places to open, say).
    std::vector<std::string> folders{};
    // Whether activating an app with no window on a shown Space switches to a Space of its windows.
    bool switchesSpaceOnActivation = true;
    // The machine runs on a battery of its own (a laptop); its power sources list it.
    bool internalBattery = false;

    bool operator==(const DesktopDescription&) const = default;
};

// A description that cannot be used. `what()` is the full sentence, naming the place of the fault,
// for example "The desktop description is not valid: apps[1].windows[0].space names Space 9,
// which no display has."
class DesktopDescriptionError : public std::runtime_error {
public:
    explicit DesktopDescriptionError(const std::string& detail);
    const std::string& detail() const noexcept { return detail_; }

private:
    std::string detail_;
};

// Throws DesktopDescriptionError with the detail.
[[noreturn]] void failDescription(const std::string& detail);

// Reads a description from the keyed-record model (as parsed from YAML or JSON). Unknown keys,
// values of the wrong type and references to missing displays, Spaces or apps are errors.
DesktopDescription parseDesktopDescription(const nlohmann::json& document);
// Reads a YAML (".yaml", ".yml") or JSON file. Parse errors become DesktopDescriptionError too.
DesktopDescription loadDesktopDescription(const std::filesystem::path& file);
// The keyed-record form that `parseDesktopDescription` reads back to an equal description.
nlohmann::json toJson(const DesktopDescription& description);

}  // namespace torvane::os
