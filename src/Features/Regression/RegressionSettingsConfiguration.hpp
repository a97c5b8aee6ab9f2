#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Features/Regression/FixtureIPCAppIdentity.hpp"
#include "Features/Regression/RegressionSettingsOverrides.hpp"
#include "Foundation/Uuid.hpp"
#include "Settings/AppBinding.hpp"
#include "Settings/AppIdentity.hpp"
#include "Settings/AppShortcutGroup.hpp"
#include "Settings/ProfileSettings.hpp"

namespace torvane {

class SettingsStore;

namespace os {
class FolderReferences;
}

// What installing the managed profile did.
enum class RegressionProfileInstallation {
    installed,  // the profile was added or rewritten, and the document saved
    unchanged,  // the document already held exactly this profile: nothing was stored or saved
    // The settings file could not be read when the store loaded it. Saving now would set the
    // user's file aside for a document of defaults, so nothing is stored until the error is gone.
    refusedAfterLoadError,
};

// "installed", "unchanged", "refusedAfterLoadError".
std::string_view rawValue(RegressionProfileInstallation installation);

// The managed profile that regression runs switch to, so that a case runs against known settings
// and never against the user's: a fixed baseline plus the case's own overrides.
struct RegressionSettingsConfiguration {
    static constexpr std::string_view profileID = "torvane-regression";
    static constexpr std::string_view profileName = "Regression";

    // The app a fixture identity stands for wherever the managed settings name one: its bundle
    // identifier and display name, no location.
    static AppIdentity fixtureAppIdentity(FixtureIPCAppIdentity identity);

    // The four fixture app shortcuts (S, G, M, C on the base layer, pinned, in identity order);
    // only Blank Safari includes minimized windows when cycling.
    static const std::vector<AppBinding>& fixtureBindings();

    // The baseline the managed profile returns to before and after every run.
    static ProfileSettings makeBaselineSettings();

    // The managed settings for one case. A destination whose folder cannot be referenced gives
    // no binding; the others keep the ids of their positions.
    static ProfileSettings makeSettings(const RegressionSettingsOverrides& overrides,
                                        const os::FolderReferences& folderReferences);

    // Group `index` (counting from 0) of the managed settings.
    static AppShortcutGroup makeShortcutGroup(std::size_t index, const RegressionShortcutGroupOverride& group);

    // "00000000-0000-4000-8001-" and "00000000-0000-4000-8002-" followed by index + 1 in twelve
    // digits: the ids of the managed shortcut groups and destination bindings.
    static Uuid shortcutGroupID(std::size_t index);
    static Uuid destinationBindingID(std::size_t index);

    // The fixture app that opens each destination's folder, keyed by the id its position gives,
    // destinations whose folder could not be referenced included.
    static std::unordered_map<Uuid, AppIdentity> destinationApplications(const RegressionSettingsOverrides& overrides);

    // Writes the managed profile with `settings` into the store's document (appended when absent,
    // replaced in place otherwise), follows it in the effective settings when it is the active
    // profile, and saves.
    static RegressionProfileInstallation installProfile(const ProfileSettings& settings, SettingsStore& store);
};

}  // namespace torvane
