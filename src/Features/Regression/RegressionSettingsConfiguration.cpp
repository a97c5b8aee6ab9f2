/*
 * Builds the settings of the managed regression profile and writes them into the settings store.
 * Every build starts from one baseline made of the app defaults, the fixture bindings and a few
 * fixed switches; a case's overrides are then laid over a fresh copy, so nothing carries over from
 * the case before. Ids come from fixed literals or from list positions, which lets separately
 * built parts refer to the same destination and lets an identical profile compare equal.
 * Installation edits a copy of the store's document, and touches the effective settings only while
 * the managed profile is the active one.
 */
#include "Features/Regression/RegressionSettingsConfiguration.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "OS/FolderReferences.hpp"
#include "Settings/FileURL.hpp"
#include "Settings/FinderFolderReference.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

namespace {

// The fixture keys go through the same normalisation as a key name read from settings; their
// codes come from the key table alone, so the managed profile is the same under every layout.
KeyBinding fixtureKey(std::string_view name) {
    const std::string normalized = KeyBinding::normalizedKeyName(name);
    const auto& table = KeyBinding::keyCodesByName();
    const auto found = table.find(normalized);
    const std::uint32_t keyCode = found == table.end() ? 0 : found->second;
    // The table lookup has already used the normalised name, so spelling the space key "Space"
    // changes the stored name and not the code.
    return KeyBinding{keyCode, normalized == "SPACE" ? std::string("Space") : normalized};
}

// The index is shifted by one and padded with zeros: with the prefix "00000000-0000-4000-8001-",
// index 0 ends in 000000000001 and index 9 in 000000000010. The prefix must bring the first 24
// characters, final hyphen included, because the parse result is dereferenced unchecked.
Uuid numberedID(std::string_view prefix, std::size_t index) {
    // Always well formed: a fixed prefix and twelve decimal digits.
    return *Uuid::parse(fmt::format("{}{:012d}", prefix, index + 1));
}

// Edits the binding in place, matched by bundle identifier and not by binding id. Only the fields
// the entry holds are written, so two entries for one app add up, and the later one wins where
// both set the same field.
void applyApplicationOverride(std::vector<AppBinding>& bindings, const RegressionApplicationSettingsOverride& entry) {
    const std::string bundleIdentifier = fixtureBundleIdentifier(entry.application);
    const auto binding = std::find_if(bindings.begin(), bindings.end(), [&](const AppBinding& candidate) {
        return candidate.app.bundleIdentifier == bundleIdentifier;
    });
    // An override can change a binding but not add one: an app without a binding in the list is
    // passed over.
    if (binding == bindings.end()) return;
    if (entry.minimizedWindowPolicy) binding->minimizedWindowPolicy = *entry.minimizedWindowPolicy;
    if (entry.keyBinding) binding->keyBinding = *entry.keyBinding;
    if (entry.shortcutLayer) binding->shortcutLayer = *entry.shortcutLayer;
}

std::vector<DestinationBinding> makeDestinationBindings(const RegressionSettingsOverrides& overrides,
                                                        const os::FolderReferences& folderReferences) {
    std::vector<DestinationBinding> bindings;
    // The index counts every requested shortcut, dropped ones included. With three shortcuts of
    // which the second is dropped, the two bindings made have ids ending in 000000000001 and
    // 000000000003.
    for (std::size_t index = 0; index < overrides.destinationShortcuts.size(); ++index) {
        const auto& entry = overrides.destinationShortcuts[index];
        const auto url = FileURL::parse(entry.folderURL);
        // Text that does not parse as a file URL drops its shortcut in the same way as a folder
        // that gives no reference.
        if (!url) continue;
        auto folder = FinderFolderReference::make(*url, folderReferences);
        // A folder that cannot be referenced drops its shortcut; the others keep the ids of their
        // positions, so a case's expectations about them do not move.
        if (!folder) continue;
        bindings.push_back(DestinationBinding{.id = RegressionSettingsConfiguration::destinationBindingID(index),
                                              .customDisplayName = entry.name,
                                              .keyBinding = entry.keyBinding,
                                              .shortcutLayer = HyperShortcutLayer::base,
                                              .folder = std::move(*folder)});
    }
    return bindings;
}

// Shared by the plain baseline and by every case. Fields not set here keep the value from
// AppSettings::defaults(), so a changed default also changes what regression cases run against.
AppSettings makeBaselineAppSettings() {
    AppSettings settings = AppSettings::defaults();
    settings.bindings = RegressionSettingsConfiguration::fixtureBindings();
    settings.focusedAppWindowSwitchingMode = FocusedAppWindowSwitchingMode::cycleAllWindows;
    settings.windowLayoutGap = WindowLayoutGap::none;
    settings.usesInternalHyperKey = false;
    // Clears whatever shortcuts the defaults bring. A case can set the two cycling shortcuts again
    // through its overrides; makeSettings has no override for the two history shortcuts, so they
    // stay unset.
    settings.cycleAppWindowsShortcut.reset();
    settings.cycleWorkspaceWindowsShortcut.reset();
    settings.windowHistoryBackShortcut.reset();
    settings.windowHistoryForwardShortcut.reset();
    settings.appShortcutModifiers = ShortcutModifierSet{.command = true, .control = true, .option = true, .shift = false};
    settings.isSecondHyperLayerEnabled = false;
    settings.isLayoutEnabled = true;
    settings.animatesQuickLayoutPlacement = false;
    settings.showsFocusedWindowFlash = false;
    settings.isShortcutReplayEnabled = true;
    return settings;
}

}  // namespace

// The switch has no default, which lets a compiler warn when a new enumerator is not handled. The
// return after it is reached only by a value outside the enumerators.
std::string_view rawValue(RegressionProfileInstallation installation) {
    switch (installation) {
        case RegressionProfileInstallation::installed: return "installed";
        case RegressionProfileInstallation::unchanged: return "unchanged";
        case RegressionProfileInstallation::refusedAfterLoadError: return "refusedAfterLoadError";
    }
    return "";
}

// The bundle identifier set here is the one applyApplicationOverride later searches for, so both
// take it from fixtureBundleIdentifier.
AppIdentity RegressionSettingsConfiguration::fixtureAppIdentity(FixtureIPCAppIdentity identity) {
    return AppIdentity{.bundleIdentifier = fixtureBundleIdentifier(identity),
                       .bundleURL = std::nullopt,
                       .fallbackName = std::string(fixtureAppName(identity))};
}

const std::vector<AppBinding>& RegressionSettingsConfiguration::fixtureBindings() {
    // Built once, on the first call, and then shared. The baseline copies the list into its own
    // settings, so a case's application overrides change that copy and not this one.
    static const std::vector<AppBinding> bindings = [] {
        struct Row {
            std::string_view id;
            FixtureIPCAppIdentity app;
            std::string_view key;
            MinimizedWindowPolicy policy;
        };
        // The row order is also the display order: Safari gets 0 and Calendar 3. Each id must be a
        // well-formed UUID, as its parse result is dereferenced without a check. Keeping the ids
        // fixed lets installProfile recognise a profile it has already written.
        constexpr std::array rows{
            Row{"00000000-0000-4000-8000-0000000000A1", FixtureIPCAppIdentity::safari, "S",
                MinimizedWindowPolicy::includeWhenCycling},
            Row{"00000000-0000-4000-8000-0000000000A2", FixtureIPCAppIdentity::messages, "G",
                MinimizedWindowPolicy::ignoreWhenCycling},
            Row{"00000000-0000-4000-8000-0000000000A3", FixtureIPCAppIdentity::mail, "M",
                MinimizedWindowPolicy::ignoreWhenCycling},
            Row{"00000000-0000-4000-8000-0000000000A4", FixtureIPCAppIdentity::calendar, "C",
                MinimizedWindowPolicy::ignoreWhenCycling},
        };
        std::vector<AppBinding> result;
        for (std::size_t index = 0; index < rows.size(); ++index) {
            const Row& row = rows[index];
            result.push_back(AppBinding{.id = *Uuid::parse(row.id),
                                        .app = fixtureAppIdentity(row.app),
                                        .keyBinding = fixtureKey(row.key),
                                        .shortcutLayer = HyperShortcutLayer::base,
                                        .isPinned = true,
                                        .displayOrder = static_cast<std::int64_t>(index),
                                        .minimizedWindowPolicy = row.policy});
        }
        return result;
    }();
    return bindings;
}

Uuid RegressionSettingsConfiguration::shortcutGroupID(std::size_t index) {
    return numberedID("00000000-0000-4000-8001-", index);
}

// Both makeDestinationBindings and destinationApplications take their ids from here, which is what
// ties a binding to the app that opens its folder. The prefix differs from that of the groups, so
// group 0 and destination 0 do not share an id.
Uuid RegressionSettingsConfiguration::destinationBindingID(std::size_t index) {
    return numberedID("00000000-0000-4000-8002-", index);
}

AppShortcutGroup RegressionSettingsConfiguration::makeShortcutGroup(std::size_t index,
                                                                    const RegressionShortcutGroupOverride& group) {
    AppShortcutGroup result{.id = shortcutGroupID(index),
                            .name = group.name,
                            .keyBinding = group.keyBinding,
                            .shortcutLayer = HyperShortcutLayer::base,
                            .cycleMode = AppShortcutGroupCycleMode::runningApps,
                            .whenNoAppsAreOpen = AppShortcutGroupEmptyAction::doNothing(),
                            .members = {},
                            .displayOrder = static_cast<std::int64_t>(index)};
    for (const auto member : group.members) result.members.push_back(fixtureAppIdentity(member));
    // The first member is the app to open when none is running: members Mail, Calendar give Mail.
    // An empty group keeps doNothing, since front() must not be called on an empty vector.
    if (!result.members.empty()) result.whenNoAppsAreOpen = AppShortcutGroupEmptyAction::open(result.members.front());
    return result;
}

ProfileSettings RegressionSettingsConfiguration::makeBaselineSettings() {
    return ProfileSettings(makeBaselineAppSettings());
}

ProfileSettings RegressionSettingsConfiguration::makeSettings(const RegressionSettingsOverrides& overrides,
                                                              const os::FolderReferences& folderReferences) {
    // An override that is not set leaves the baseline value in place. For isLayoutEnabled, no
    // value keeps the baseline's true, while a held false turns it off.
    AppSettings settings = makeBaselineAppSettings();
    if (overrides.directShortcutWindowSelectionMode) {
        settings.directShortcutWindowSelectionMode = *overrides.directShortcutWindowSelectionMode;
    }
    if (overrides.focusedAppWindowSwitchingMode) {
        settings.focusedAppWindowSwitchingMode = *overrides.focusedAppWindowSwitchingMode;
    }
    if (overrides.temporaryShortcutTargetMode) settings.temporaryShortcutTargetMode = *overrides.temporaryShortcutTargetMode;
    if (overrides.cycleAppWindowsShortcut) settings.cycleAppWindowsShortcut = *overrides.cycleAppWindowsShortcut;
    if (overrides.cycleWorkspaceWindowsShortcut) {
        settings.cycleWorkspaceWindowsShortcut = *overrides.cycleWorkspaceWindowsShortcut;
    }

    // The baseline takes its groups from the defaults. They are cleared because the loop appends,
    // and the managed groups should be just those of the case, at the positions their ids are made
    // from.
    settings.shortcutGroups.clear();
    for (std::size_t index = 0; index < overrides.shortcutGroups.size(); ++index) {
        settings.shortcutGroups.push_back(makeShortcutGroup(index, overrides.shortcutGroups[index]));
    }
    settings.destinationBindings = makeDestinationBindings(overrides, folderReferences);

    if (overrides.layoutActionKey) settings.layoutActionKey = LayoutActionKeySelection::custom(*overrides.layoutActionKey);
    if (overrides.isLayoutEnabled) settings.isLayoutEnabled = *overrides.isLayoutEnabled;
    if (overrides.usesInternalHyperKey) settings.usesInternalHyperKey = *overrides.usesInternalHyperKey;
    if (overrides.isSecondHyperLayerEnabled) settings.isSecondHyperLayerEnabled = *overrides.isSecondHyperLayerEnabled;
    if (overrides.usesVimNavigationKeys) settings.usesVimNavigationKeys = *overrides.usesVimNavigationKeys;
    if (overrides.layoutCreatorFocusBehavior) settings.layoutCreatorFocusBehavior = *overrides.layoutCreatorFocusBehavior;
    if (overrides.windowResizeEdgeBehavior) settings.windowResizeEdgeBehavior = *overrides.windowResizeEdgeBehavior;

    // Runs in list order on this call's own copy of the fixture bindings.
    for (const auto& entry : overrides.applications) applyApplicationOverride(settings.bindings, entry);
    return ProfileSettings(settings);
}

std::unordered_map<Uuid, AppIdentity> RegressionSettingsConfiguration::destinationApplications(
    const RegressionSettingsOverrides& overrides) {
    std::unordered_map<Uuid, AppIdentity> applications;
    for (std::size_t index = 0; index < overrides.destinationShortcuts.size(); ++index) {
        // Ids differ by position, so emplace finds no duplicate and two destinations opened by the
        // same app keep separate entries.
        applications.emplace(destinationBindingID(index),
                             fixtureAppIdentity(overrides.destinationShortcuts[index].application));
    }
    return applications;
}

RegressionProfileInstallation RegressionSettingsConfiguration::installProfile(const ProfileSettings& settings,
                                                                              SettingsStore& store) {
    // Checked before the document is copied or changed, so a refusal leaves the store as it was.
    if (store.lastLoadError()) return RegressionProfileInstallation::refusedAfterLoadError;
    // The name and icon are fixed along with the id. As the comparison below covers the whole
    // profile, a managed profile that was renamed counts as different and is written back.
    const SettingsProfile profile{.id = std::string(profileID),
                                  .name = std::string(profileName),
                                  .icon = SettingsProfileIcon::flame,
                                  .settings = settings};
    // A working copy: the store sees no change until storeDocument, so the unchanged case can
    // simply return.
    SettingsDocument document = store.document();
    const auto found = std::find_if(document.profiles.begin(), document.profiles.end(),
                                    [](const SettingsProfile& candidate) { return candidate.id == profileID; });
    if (found == document.profiles.end()) {
        document.profiles.push_back(profile);
    } else if (*found == profile) {
        return RegressionProfileInstallation::unchanged;
    } else {
        *found = profile;
    }
    // Copied out before the document is moved into the store, because its contents must not be
    // relied on after the move.
    const AppGlobalSettings global = document.global;
    store.storeDocument(std::move(document));
    // In beginRuntime the baseline is normally installed while the user's profile is active, so
    // only the document changes. In applyCase the managed profile is active, and the effective
    // settings are rebuilt from the new profile settings and the document's global ones. This
    // comes before save().
    if (store.activeProfileID() == profileID) store.setSettings(AppSettings(settings, global));
    store.save();
    return RegressionProfileInstallation::installed;
}

}  // namespace torvane
