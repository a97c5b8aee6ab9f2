#include "Platform/Accessibility/WindowServerWindowList.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "OS/WindowServer.hpp"

namespace torvane {

namespace {

const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::optional<std::int64_t> windowInfoInteger(const nlohmann::json* value) {
    if (!value) return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // Exactly the doubles whose truncation fits a signed 64-bit integer.
        if (!std::isfinite(number) || number < -9223372036854775808.0 || number >= 9223372036854775808.0) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

std::optional<double> windowInfoCGFloat(const nlohmann::json* value) {
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

std::optional<Rect> windowInfoBounds(const nlohmann::json& entry) {
    const auto* bounds = member(entry, os::WindowInfoKey::bounds);
    if (!bounds || !bounds->is_object()) return std::nullopt;
    const auto x = windowInfoCGFloat(member(*bounds, os::WindowBoundsKey::x));
    const auto y = windowInfoCGFloat(member(*bounds, os::WindowBoundsKey::y));
    const auto width = windowInfoCGFloat(member(*bounds, os::WindowBoundsKey::width));
    const auto height = windowInfoCGFloat(member(*bounds, os::WindowBoundsKey::height));
    if (!x || !y || !width || !height) return std::nullopt;
    return Rect(*x, *y, *width, *height);
}

std::optional<std::int64_t> windowInfoOwner(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    // Read for every entry of every list: the owner's key sorts last among the window server's
    // usual keys, so it is looked for there before it is searched for.
    const auto& members = entry.get_ref<const nlohmann::json::object_t&>();
    if (!members.empty() && members.rbegin()->first == os::WindowInfoKey::ownerPID) {
        return windowInfoInteger(&members.rbegin()->second);
    }
    return windowInfoInteger(member(entry, os::WindowInfoKey::ownerPID));
}

std::optional<os::WindowID> windowInfoNumber(const nlohmann::json& entry) {
    const auto number = windowInfoInteger(member(entry, os::WindowInfoKey::number));
    if (!number || *number < 0 || *number > std::numeric_limits<os::WindowID>::max()) return std::nullopt;
    return static_cast<os::WindowID>(*number);
}

std::optional<CGWindowSnapshot> makeCGWindowSnapshot(std::int64_t position, const nlohmann::json& entry, os::ProcessID pid,
                                                     const std::map<os::WindowID, std::vector<os::SpaceID>>& knownSpaceIDs,
                                                     const WindowSpaceLookup& lookupSpaceIDs,
                                                     std::optional<os::SpaceID> activeSpaceID) {
    const auto owner = windowInfoOwner(entry);
    if (!owner || *owner != pid) return std::nullopt;
    const auto number = windowInfoNumber(entry);
    if (!number) return std::nullopt;
    const auto bounds = windowInfoBounds(entry);
    if (!bounds || !(bounds->size.width > 1.0) || !(bounds->size.height > 1.0)) return std::nullopt;
    const auto layer = windowInfoInteger(member(entry, os::WindowInfoKey::layer));
    const double alpha = windowInfoCGFloat(member(entry, os::WindowInfoKey::alpha)).value_or(1.0);
    if (layer && *layer != 0) return std::nullopt;
    if (alpha <= 0.0) return std::nullopt;

    CGWindowSnapshot snapshot;
    snapshot.id = *number;
    snapshot.ownerPID = pid;
    if (const auto* name = member(entry, os::WindowInfoKey::name); name && name->is_string()) {
        snapshot.title = name->get<std::string>();
    }
    snapshot.bounds = *bounds;
    snapshot.layer = 0;
    snapshot.alpha = alpha;
    const auto* onScreen = member(entry, os::WindowInfoKey::isOnscreen);
    snapshot.isOnScreen = onScreen && onScreen->is_boolean() && onScreen->get<bool>();
    if (const auto known = knownSpaceIDs.find(snapshot.id); known != knownSpaceIDs.end()) {
        snapshot.spaceIDs = known->second;
    } else if (lookupSpaceIDs) {
        snapshot.spaceIDs = lookupSpaceIDs(snapshot.id);
    }
    snapshot.activeSpaceID = activeSpaceID;
    snapshot.stableSortHint = position;
    return snapshot;
}

std::set<os::WindowID> remoteCandidateWindowIDs(const std::vector<CGWindowSnapshot>& windows,
                                                const std::set<os::SpaceID>& currentSpaceIDs,
                                                const std::set<os::WindowID>& seenWindowIDs) {
    std::set<os::WindowID> candidates;
    if (currentSpaceIDs.empty()) return candidates;
    for (const auto& window : windows) {
        if (window.spaceIDs.empty()) continue;
        const bool shown = std::ranges::any_of(window.spaceIDs, [&](os::SpaceID space) { return currentSpaceIDs.contains(space); });
        if (!shown && !seenWindowIDs.contains(window.id)) candidates.insert(window.id);
    }
    return candidates;
}

}  // namespace torvane
