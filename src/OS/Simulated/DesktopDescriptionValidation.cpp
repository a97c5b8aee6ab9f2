/*
 * Refuses desktop descriptions whose parts contradict each other, throwing through failDescription
 * at the first fault. Displays are walked first, because the display ids and Spaces gathered from
 * them are what the windows are then checked against. Apps and their windows follow, and the
 * frontmost and ownApplication references come after them, when the apps themselves have passed.
 * Messages about displays, apps and windows begin with a path such as apps[1].windows[0], which is
 * built up on the way down. The description is only read: a value left out to be assigned is
 * skipped, not filled in.
 */
#include "OS/Simulated/DesktopDescriptionValidation.hpp"

#include <algorithm>
#include <set>
#include <string>

#include <fmt/format.h>

namespace torvane::os {

namespace {

// A size of zero passes here; display bounds have a stricter check of their own. The path is the
// caller's, so the message can point at a frame or a visibleFrame alike.
void checkSize(const Rect& rect, const std::string& path) {
    if (rect.size.width < 0 || rect.size.height < 0) failDescription(fmt::format("{} must not have a negative width or height", path));
}

// Serves open windows and launch windows alike. The two sets hold only what the displays in the
// description list, so a window cannot refer to a display whose id is still 0. Uniqueness of
// numbers needs the other windows too and is left to the caller.
void checkWindow(const WindowDescription& window, const std::string& path, const std::set<SpaceID>& spaces,
                 const std::set<DisplayID>& displays, bool isLaunchWindow) {
    checkSize(window.frame, path + ".frame");
    // A launch window is a template that can be opened more than once, so a fixed number or
    // element id would be repeated by the second launch.
    if (isLaunchWindow && window.number) failDescription(fmt::format("{}.id cannot be given: every launch opens new windows", path));
    if (isLaunchWindow && window.elementID) {
        failDescription(fmt::format("{}.elementID cannot be given: every launch makes new elements", path));
    }
    // An absent number asks for one to be assigned. An explicit 0 is therefore an error, unlike a
    // display id, where 0 itself means "assign one".
    if (window.number && *window.number == 0) failDescription(fmt::format("{}.id must not be 0", path));
    // Comes before the lookup of the Space, so a window that gives both is told of the
    // contradiction even when the Space does not exist.
    if (window.allSpaces && window.space) failDescription(fmt::format("{} cannot be on all Spaces and on Space {}", path, *window.space));
    if (window.space && !spaces.contains(*window.space)) {
        failDescription(fmt::format("{}.space names Space {}, which no display has", path, *window.space));
    }
    if (window.display && !displays.contains(*window.display)) {
        failDescription(fmt::format("{}.display names display {}, which does not exist", path, *window.display));
    }
    // No two displays share a Space, so a window's Space already settles its display. Only a
    // window on all Spaces leaves the display open.
    if (window.display && !window.allSpaces) failDescription(fmt::format("{}.display is only for windows on all Spaces", path));
    if (window.alpha < 0 || window.alpha > 1) failDescription(fmt::format("{}.alpha must lie between 0 and 1", path));
    if (window.settleMilliseconds < 0) failDescription(fmt::format("{}.settleMilliseconds must not be negative", path));
    if (window.movesBack < 0) failDescription(fmt::format("{}.movesBack must not be negative", path));
    // Checked only when both limits are given, and one dimension is enough to fail: a minimum of
    // 400 by 300 with a maximum of 800 by 200 is refused for its height. Equal limits pass.
    if (window.minimumSize && window.maximumSize &&
        (window.minimumSize->width > window.maximumSize->width ||
         window.minimumSize->height > window.maximumSize->height)) {
        failDescription(fmt::format("{}.minSize is larger than its maxSize", path));
    }
}

}  // namespace

// The first match in list order wins, and apps that do not run are passed over. The pid is
// compared as decimal text, so "501" finds pid 501 but "0501" does not. An absent name or bundle
// identifier equals no text, and an app without a pid can be found only by the other two.
std::optional<std::size_t> findFrontmostApp(const DesktopDescription& description, std::string_view frontmost) {
    for (std::size_t i = 0; i < description.apps.size(); ++i) {
        const auto& app = description.apps[i];
        if (!app.running) continue;
        const bool pidMatches = app.pid && std::to_string(*app.pid) == frontmost;
        if (pidMatches || app.name == frontmost || app.bundleIdentifier == frontmost) return i;
    }
    return std::nullopt;
}

void validateDesktopDescription(const DesktopDescription& description) {
    std::set<DisplayID> displayIDs;
    std::set<std::string> uuids;
    std::set<SpaceID> spaces;
    for (std::size_t i = 0; i < description.displays.size(); ++i) {
        const auto& display = description.displays[i];
        const auto path = fmt::format("displays[{}]", i);
        // Several displays may leave their id at 0, so 0 never enters the set. With ids 1, 0, 0, 1
        // the fault is reported at displays[3].
        if (display.id != 0 && !displayIDs.insert(display.id).second) {
            failDescription(fmt::format("{}.id repeats display id {}", path, display.id));
        }
        if (display.uuid && !uuids.insert(*display.uuid).second) {
            failDescription(fmt::format("{}.uuid repeats \"{}\"", path, *display.uuid));
        }
        if (display.bounds.size.width <= 0 || display.bounds.size.height <= 0) {
            failDescription(fmt::format("{}.frame must have a positive width and height", path));
        }
        // Later displays may start anywhere, at negative coordinates too: one to the left of the
        // primary display has a negative x.
        if (i == 0 && (display.bounds.origin.x != 0 || display.bounds.origin.y != 0)) {
            failDescription("displays[0].frame must start at 0, 0: the first display is the primary one");
        }
        if (display.visibleBounds) checkSize(*display.visibleBounds, path + ".visibleFrame");
        // The set spans all displays, so a Space belongs to one display only. Spaces 1 and 2 on
        // the first display and 2 and 3 on the second fail at displays[1].
        for (const auto space : display.spaces) {
            if (space == 0) failDescription(fmt::format("{}.spaces must not hold Space 0", path));
            if (!spaces.insert(space).second) failDescription(fmt::format("{}.spaces repeats Space {}", path, space));
        }
        // With an empty list of Spaces any current Space is refused, since a Space still to be
        // assigned has no number to name.
        if (display.currentSpace &&
            std::find(display.spaces.begin(), display.spaces.end(), *display.currentSpace) == display.spaces.end()) {
            failDescription(fmt::format("{}.currentSpace names Space {}, which is not among its spaces", path, *display.currentSpace));
        }
    }

    // These three sets span all apps, so a pid, window number or location occurs once on the whole
    // desktop.
    std::set<ProcessID> pids;
    std::set<WindowID> windowNumbers;
    std::set<std::string> locations;
    for (std::size_t i = 0; i < description.apps.size(); ++i) {
        const auto& app = description.apps[i];
        const auto path = fmt::format("apps[{}]", i);
        if (app.pid) {
            if (*app.pid <= 0) failDescription(fmt::format("{}.pid must be positive", path));
            if (!app.running) failDescription(fmt::format("{}.pid is given for an app that does not run", path));
            if (!pids.insert(*app.pid).second) failDescription(fmt::format("{}.pid repeats pid {}", path, *app.pid));
        }
        // An app that does not run is on the desktop only as an installed bundle, so it needs a
        // location. A running app may do without one.
        if (!app.running && !app.location) failDescription(fmt::format("{} neither runs nor has a location", path));
        // launchWindows are not named here, because an app that is yet to be launched may well
        // have them.
        if (!app.running && (!app.windows.empty() || app.hidden || app.terminated)) {
            failDescription(fmt::format("{} does not run, so it can have no windows and be neither hidden nor terminated", path));
        }
        if (app.location) {
            if (!app.location->starts_with('/')) failDescription(fmt::format("{}.location must be an absolute path", path));
            if (!locations.insert(*app.location).second) {
                failDescription(fmt::format("{}.location repeats \"{}\"", path, *app.location));
            }
        }
        // Made anew for each app: an element is identified by its pid together with its id, so two
        // apps may both have an element 1.
        std::set<std::uint64_t> elementIDs;
        int focused = 0;
        int main = 0;
        for (std::size_t w = 0; w < app.windows.size(); ++w) {
            const auto& window = app.windows[w];
            const auto windowPath = fmt::format("{}.windows[{}]", path, w);
            checkWindow(window, windowPath, spaces, displayIDs, false);
            if (window.number && !windowNumbers.insert(*window.number).second) {
                failDescription(fmt::format("{}.id repeats window number {}", windowPath, *window.number));
            }
            if (window.elementID && !elementIDs.insert(*window.elementID).second) {
                failDescription(fmt::format("{}.elementID repeats element id {} of the same app", windowPath, *window.elementID));
            }
            // Counted over all the app's windows and judged after the loop. Having no focused or
            // main window is allowed.
            focused += window.focused ? 1 : 0;
            main += window.main ? 1 : 0;
        }
        if (focused > 1) failDescription(fmt::format("{} has more than one focused window", path));
        if (main > 1) failDescription(fmt::format("{} has more than one main window", path));
        for (std::size_t w = 0; w < app.launchWindows.size(); ++w) {
            checkWindow(app.launchWindows[w], fmt::format("{}.launchWindows[{}]", path, w), spaces, displayIDs, true);
        }
    }

    if (description.frontmost && !findFrontmostApp(description, *description.frontmost)) {
        failDescription(fmt::format("frontmost names \"{}\", which is no running app", *description.frontmost));
    }
    if (description.ownApplication && !findFrontmostApp(description, *description.ownApplication)) {
        failDescription(fmt::format("ownApplication names \"{}\", which is no running app", *description.ownApplication));
    }
    if (!description.homeDirectory.starts_with('/')) failDescription("homeDirectory must be an absolute path");
}

}  // namespace torvane::os
