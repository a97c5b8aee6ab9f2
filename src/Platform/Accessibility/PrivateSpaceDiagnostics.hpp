#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Geometry.hpp"
#include "Foundation/Logger.hpp"
#include "OS/PrivateWindowServer.hpp"
#include "OS/Screens.hpp"

namespace torvane {

// One display of the window server's managed-display list.
struct ManagedDisplaySpaces {
    std::string identifier;
    std::optional<os::SpaceID> currentSpaceID;
    bool operator==(const ManagedDisplaySpaces&) const = default;
};

// The Space id a window-server value stands for: a non-negative number, or a record holding one
// under "ManagedSpaceID", "id64" or "id" (tried in that order). Nothing for anything else.
std::optional<os::SpaceID> spaceIDFromValue(const nlohmann::json& value);
// The displays of a managed-display answer; records without a display identifier are skipped.
std::vector<ManagedDisplaySpaces> parseManagedDisplaySpaces(const nlohmann::json& answer);
// The screen a frame (in screen space) belongs to: the first screen holding its midpoint, else the
// one it overlaps most (the earlier one on a tie, the first one when it overlaps none). Nothing
// without a frame or without screens.
std::optional<os::Screen> screenContainingFrame(const std::optional<Rect>& frame, const std::vector<os::Screen>& screens);

// Answers the Space questions of the window code through private window-server functions looked
// up by name: the active Space, the Spaces of a window, the Space each display shows, and which
// screen a frame belongs to. When the functions are missing every query answers with nothing, and
// each distinct set of missing names is logged once. Main thread.
class PrivateSpaceDiagnostics {
public:
    // `server` and `screens` must outlive this object.
    PrivateSpaceDiagnostics(os::PrivateWindowServer& server, os::Screens& screens, Logger spaceDiagnostics);

    // The Spaces of a window; empty for window 0 (asking nothing), nothing when the functions
    // are missing.
    std::optional<std::vector<os::SpaceID>> spaceIDs(os::WindowID window);
    std::optional<os::SpaceID> activeSpaceID();
    // The Spaces shown now, one per display; the active Space when the displays tell nothing.
    std::set<os::SpaceID> currentSpaceIDs();
    std::optional<os::SpaceID> currentSpaceIDForDisplay(os::DisplayID display);
    std::optional<os::SpaceID> currentSpaceIDForScreen(const os::Screen& screen);
    std::optional<os::Screen> screenContainingFrame(const std::optional<Rect>& frame);
    // "cgWindowID=42 currentSpace=3 windowSpaces=[3,7]", with "unavailable" for what cannot be read.
    std::string windowSpaceSummary(std::optional<os::WindowID> window);

private:
    std::optional<std::int32_t> connection();
    std::vector<std::string> missingNames(bool includesManagedDisplaySpaces) const;
    void reportMissing(std::vector<std::string> names);
    const std::vector<ManagedDisplaySpaces>& managedDisplaySpaces();

    os::PrivateWindowServer& server_;
    os::Screens& screens_;
    Logger log_;
    std::optional<os::DefaultConnectionFunction> defaultConnection_;
    std::optional<os::GetActiveSpaceFunction> getActiveSpace_;
    std::optional<os::CopySpacesForWindowsFunction> copySpacesForWindows_;
    // The one-number array `spaceIDs` asks with, made once: a loosely typed array costs an
    // allocation to make and another to take apart, on every window read.
    nlohmann::json oneWindow_ = nlohmann::json::array({0});
    std::optional<os::CopyManagedDisplaySpacesFunction> copyManagedDisplaySpaces_;
    // Kept once known; a failed lookup (0) is asked again next time rather than kept for good.
    std::optional<std::int32_t> connection_;
    std::set<std::string> reportedMissingSymbolSets_;
    // The last two managed-display answers and what was read from each, the latest first: a
    // window server keeps one answer for each Space a display shows, and switching goes back and
    // forth between two of them.
    struct KeptDisplaySpaces {
        std::shared_ptr<const nlohmann::json> answer;
        std::vector<ManagedDisplaySpaces> displays;
    };
    std::array<KeptDisplaySpaces, 2> keptDisplaySpaces_;
};

}  // namespace torvane
