/*
 * Looks up private window-server functions once, at construction, and answers Space questions
 * through them. The window and active-Space queries first need a connection number, which is kept
 * once it is known; the per-display queries go through the managed-display list, whose parsed form
 * is kept for the last two answers. The values come back loosely typed, so the free functions here
 * turn them into Space ids and displays and drop what does not fit. A query that cannot be
 * answered gives nothing, and missing functions are logged by name.
 */
#include "Platform/Accessibility/PrivateSpaceDiagnostics.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace torvane {

namespace {

using os::PrivateImagePath;
using os::SpaceID;

// The first name of each list is also the one that stands for the function in the log, whichever
// spellings were tried.
constexpr std::array<std::string_view, 3> defaultConnectionNames{"_CGSDefaultConnection", "CGSMainConnectionID",
                                                                  "_CGSMainConnectionID"};
constexpr std::array<std::string_view, 2> getActiveSpaceNames{"CGSGetActiveSpace", "_CGSGetActiveSpace"};
constexpr std::array<std::string_view, 2> copySpacesForWindowsNames{"CGSCopySpacesForWindows",
                                                                     "_CGSCopySpacesForWindows"};
constexpr std::array<std::string_view, 2> copyManagedDisplaySpacesNames{"CGSCopyManagedDisplaySpaces",
                                                                         "_CGSCopyManagedDisplaySpaces"};
// Every Space the window is on: current, other and all-Spaces placements.
constexpr std::uint32_t allSpacesMask = 7;

std::optional<SpaceID> spaceIDFromNumber(const nlohmann::json& value) {
    // Unsigned values are tested first because the JSON library counts them as integers too, and
    // one above the signed 64-bit maximum would not survive the signed read below.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= 0) return static_cast<SpaceID>(number);
        return std::nullopt;
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // The bound is 2 to the power 64, the first value too large for 64 unsigned bits;
        // converting it or anything beyond, or a NaN, would be undefined. A fraction is cut off,
        // so 3.7 gives 3.
        if (std::isfinite(number) && number >= 0 && number < 18446744073709551616.0) {
            return static_cast<SpaceID>(number);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<SpaceID> spaceIDFromValue(const nlohmann::json& value) {
    if (const auto number = spaceIDFromNumber(value)) return number;
    if (!value.is_object()) return std::nullopt;
    for (const char* key : {"ManagedSpaceID", "id64", "id"}) {
        const auto found = value.find(key);
        if (found == value.end()) continue;
        // A key whose value is no usable number does not end the search: a record with
        // "ManagedSpaceID" -1 and "id64" 5 gives 5.
        if (const auto number = spaceIDFromNumber(*found)) return number;
    }
    return std::nullopt;
}

std::vector<ManagedDisplaySpaces> parseManagedDisplaySpaces(const nlohmann::json& answer) {
    std::vector<ManagedDisplaySpaces> displays;
    if (!answer.is_array()) return displays;
    for (const auto& element : answer) {
        if (!element.is_object()) continue;
        std::optional<std::string> identifier;
        for (const char* key : {"Display Identifier", "DisplayIdentifier", "displayIdentifier", "ManagedDisplayID"}) {
            const auto found = element.find(key);
            // Unlike the current Space below, an identifier of the wrong type is passed over and
            // the next spelling is tried.
            if (found != element.end() && found->is_string()) {
                identifier = found->get<std::string>();
                break;
            }
        }
        if (!identifier) continue;
        std::optional<SpaceID> current;
        for (const char* key : {"Current Space", "CurrentSpace", "current-space"}) {
            const auto found = element.find(key);
            if (found == element.end()) continue;
            // The first key present decides, even when its value names no Space.
            current = spaceIDFromValue(*found);
            break;
        }
        // A display whose current Space is unknown is still listed, so it can be found by its
        // identifier.
        displays.push_back(ManagedDisplaySpaces{std::move(*identifier), current});
    }
    return displays;
}

std::optional<os::Screen> screenContainingFrame(const std::optional<Rect>& frame, const std::vector<os::Screen>& screens) {
    if (!frame || screens.empty()) return std::nullopt;
    const Point midpoint{frame->midX(), frame->midY()};
    for (const auto& screen : screens) {
        if (screen.frame.contains(midpoint)) return screen;
    }
    const auto overlap = [&](const os::Screen& screen) {
        const Rect common = screen.frame.intersection(*frame);
        // Each side is clamped before multiplying, since two negative sides, say -10 and -20,
        // would otherwise make an area of 200.
        return std::max(0.0, common.width()) * std::max(0.0, common.height());
    };
    const os::Screen* best = &screens.front();
    double bestArea = overlap(*best);
    for (const auto& screen : screens) {
        const double area = overlap(screen);
        // Only a strictly larger area replaces the best one, which keeps the earlier screen on a
        // tie and the first when every area is 0.
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    return *best;
}

PrivateSpaceDiagnostics::PrivateSpaceDiagnostics(os::PrivateWindowServer& server, os::Screens& screens,
                                                 Logger spaceDiagnostics)
    : server_(server), screens_(screens), log_(std::move(spaceDiagnostics)) {
    // The lookups are not repeated later, so a function not found here stays missing for the life
    // of this object.
    const std::array<std::optional<os::PrivateImageHandle>, 3> images{server_.openImage(PrivateImagePath::skyLight),
                                                                      server_.openImage(PrivateImagePath::coreGraphics),
                                                                      server_.openImage(PrivateImagePath::applicationServices)};
    defaultConnection_ = os::findPrivateFunction<os::DefaultConnectionFunction>(server_, images, defaultConnectionNames);
    getActiveSpace_ = os::findPrivateFunction<os::GetActiveSpaceFunction>(server_, images, getActiveSpaceNames);
    copySpacesForWindows_ =
        os::findPrivateFunction<os::CopySpacesForWindowsFunction>(server_, images, copySpacesForWindowsNames);
    copyManagedDisplaySpaces_ =
        os::findPrivateFunction<os::CopyManagedDisplaySpacesFunction>(server_, images, copyManagedDisplaySpacesNames);
}

// Lists the functions that were not found, one name for each. The managed-display function is
// included only on request, because the other queries work without it.
std::vector<std::string> PrivateSpaceDiagnostics::missingNames(bool includesManagedDisplaySpaces) const {
    std::vector<std::string> names;
    if (!defaultConnection_) names.emplace_back(defaultConnectionNames.front());
    if (!getActiveSpace_) names.emplace_back(getActiveSpaceNames.front());
    if (!copySpacesForWindows_) names.emplace_back(copySpacesForWindowsNames.front());
    if (includesManagedDisplaySpaces && !copyManagedDisplaySpaces_) {
        names.emplace_back(copyManagedDisplaySpacesNames.front());
    }
    return names;
}

void PrivateSpaceDiagnostics::reportMissing(std::vector<std::string> names) {
    std::erase_if(names, [](const std::string& name) { return name.empty(); });
    if (names.empty()) return;
    // Sorting makes the joined text a key for the set of names, so the same names in another order
    // are not logged again.
    std::sort(names.begin(), names.end());
    const std::string joined = fmt::format("{}", fmt::join(names, ","));
    if (!reportedMissingSymbolSets_.insert(joined).second) return;
    log_.error("Private Spaces diagnostics unavailable; missing symbols: {}", joined);
}

// Gives the connection number the other calls need, asking for it only until a nonzero one has
// come back.
std::optional<std::int32_t> PrivateSpaceDiagnostics::connection() {
    if (connection_) return connection_;
    if (!defaultConnection_) {
        reportMissing({std::string(defaultConnectionNames.front())});
        reportMissing(missingNames(false));
        return std::nullopt;
    }
    const std::int32_t connection = defaultConnection_->call();
    if (connection == 0) {
        // When every function was found, the list is empty and nothing is logged for a zero
        // connection.
        reportMissing(missingNames(false));
        return std::nullopt;
    }
    connection_ = connection;
    return connection_;
}

// Nothing and an empty list mean different things to callers: readServerWindows remembers an empty
// list as the window's Spaces, but asks again after getting nothing.
std::optional<std::vector<SpaceID>> PrivateSpaceDiagnostics::spaceIDs(os::WindowID window) {
    if (window == 0) return std::vector<SpaceID>{};
    const auto connection = this->connection();
    if (!connection) return std::nullopt;
    if (!copySpacesForWindows_) {
        reportMissing(missingNames(false));
        return std::nullopt;
    }
    // The shared array is overwritten at each call, so it holds a window number only for the call
    // that follows.
    oneWindow_[0] = window;
    const auto answer = copySpacesForWindows_->call(*connection, allSpacesMask, oneWindow_);
    std::vector<SpaceID> spaces;
    // The function was there but gave no list, so the result is empty rather than nothing.
    if (!answer || !answer->is_array()) return spaces;
    for (const auto& value : *answer) {
        if (const auto space = spaceIDFromValue(value)) spaces.push_back(*space);
    }
    return spaces;
}

std::optional<SpaceID> PrivateSpaceDiagnostics::activeSpaceID() {
    const auto connection = this->connection();
    if (!connection) return std::nullopt;
    if (!getActiveSpace_) {
        reportMissing(missingNames(false));
        return std::nullopt;
    }
    const SpaceID space = getActiveSpace_->call(*connection);
    // Zero is taken as no Space, so callers never receive it as an id.
    if (space == 0) return std::nullopt;
    return space;
}

// Returns the displays of the current answer, parsing only when it is neither of the two kept. The
// reference points into the kept pair, whose entries a later call may swap or overwrite, so use it
// before asking again.
const std::vector<ManagedDisplaySpaces>& PrivateSpaceDiagnostics::managedDisplaySpaces() {
    const auto connection = this->connection();
    std::shared_ptr<const nlohmann::json> answer;
    if (connection && copyManagedDisplaySpaces_) answer = copyManagedDisplaySpaces_->call(*connection);
    auto& [latest, previous] = keptDisplaySpaces_;
    if (!answer || !answer->is_array()) {
        reportMissing(missingNames(true));
        // Both entries are dropped, so displays from before the failure are not served and the
        // next good answer is parsed afresh.
        latest = {};
        previous = {};
        return latest.displays;
    }
    // The same answer again (kept alive here, so no new one can take its place) reads the same.
    if (answer == latest.answer) return latest.displays;
    // After the swap the older entry is in front: it is either the answer that came back or the
    // one to overwrite. With answers A, B, A, the third call finds A here and parses nothing; with
    // A, B, C, C replaces A and B stays as the previous one.
    std::swap(latest, previous);
    if (answer != latest.answer) {
        latest.displays = parseManagedDisplaySpaces(*answer);
        latest.answer = std::move(answer);
    }
    return latest.displays;
}

std::set<SpaceID> PrivateSpaceDiagnostics::currentSpaceIDs() {
    std::set<SpaceID> spaces;
    for (const auto& display : managedDisplaySpaces()) {
        // Displays that report the same Space add it once, as this is a set.
        if (display.currentSpaceID) spaces.insert(*display.currentSpaceID);
    }
    if (!spaces.empty()) return spaces;
    if (const auto active = activeSpaceID()) spaces.insert(*active);
    return spaces;
}

// Matches the display to the managed list by its UUID text. The first match decides, even when its
// current Space is unknown; the active Space is not used instead.
std::optional<SpaceID> PrivateSpaceDiagnostics::currentSpaceIDForDisplay(os::DisplayID display) {
    if (display == 0) return std::nullopt;
    const auto uuid = screens_.displayUUID(display);
    if (!uuid) return std::nullopt;
    for (const auto& managed : managedDisplaySpaces()) {
        if (managed.identifier == *uuid) return managed.currentSpaceID;
    }
    return std::nullopt;
}

std::optional<SpaceID> PrivateSpaceDiagnostics::currentSpaceIDForScreen(const os::Screen& screen) {
    return currentSpaceIDForDisplay(screen.displayID);
}

std::optional<os::Screen> PrivateSpaceDiagnostics::screenContainingFrame(const std::optional<Rect>& frame) {
    // The qualifier picks the free function; without it the name would find this member.
    return torvane::screenContainingFrame(frame, screens_.screens());
}

std::string PrivateSpaceDiagnostics::windowSpaceSummary(std::optional<os::WindowID> window) {
    const auto active = activeSpaceID();
    const std::string activeText = active ? fmt::format("{}", *active) : std::string("unavailable");
    if (!window) return fmt::format("cgWindowID=unavailable currentSpace={} windowSpaces=unavailable", activeText);
    const auto spaces = spaceIDs(*window);
    // An empty list prints as "windowSpaces=[]", which keeps a window with no Spaces reported
    // apart from a failed query, shown as "windowSpaces=[unavailable]".
    const std::string spacesText = spaces ? fmt::format("{}", fmt::join(*spaces, ",")) : std::string("unavailable");
    return fmt::format("cgWindowID={} currentSpace={} windowSpaces=[{}]", *window, activeText, spacesText);
}

}  // namespace torvane
