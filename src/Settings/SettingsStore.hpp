#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Foundation/Logger.hpp"
#include "Foundation/Observable.hpp"
#include "Foundation/Subscription.hpp"
#include "Foundation/Uuid.hpp"
#include "Settings/AppIdentity.hpp"
#include "Settings/AppSettings.hpp"
#include "Settings/CommandRoutingSettingsProviding.hpp"
#include "Settings/Layout/WindowLayoutGap.hpp"
#include "Settings/Layout/WindowResizeEdgeBehavior.hpp"
#include "Settings/Layout/WindowResizeGridDensity.hpp"
#include "Settings/SettingsDocument.hpp"
#include "Settings/SettingsDocumentRepository.hpp"
#include "Settings/SettingsEnumerations.hpp"
#include "Settings/SettingsProfile.hpp"
#include "Settings/ShortcutConflict.hpp"
#include "Settings/ShortcutTopology.hpp"
#include "Settings/Telemetry/TelemetryValue.hpp"
#include "Settings/TidyUpSettings.hpp"

namespace torvane {

class Clock;
class TelemetryRecording;
namespace os {
class UserDefaults;
}

// What a check of the settings file found, for the Advanced settings page.
struct SettingsFileValidation {
    enum class Status { valid, missing, invalid };

    Status status = Status::valid;
    std::string message;

    bool operator==(const SettingsFileValidation&) const = default;
};

// "valid", "missing", "invalid".
std::string_view rawValue(SettingsFileValidation::Status status);

// The one owner of the settings while the program runs: the document, the effective settings of
// the active profile, and the last load and save failures, each observable on its own. Every
// change ends in `save`, which writes the whole document at once. Main thread only.
//
// A file that cannot be read at start-up (or at a reload) is never overwritten: the store runs on
// the defaults, and before its first write it moves the unreadable file aside to a sibling named
// "<file name>.unreadable-<UTC time>" (`setAsideSettingsFileURL`, also logged), so the user's
// profiles can still be recovered by hand; that first successful save clears `lastLoadError`.
// Something at the path that is not a file (a folder, a named pipe, a link that leads nowhere) is
// never moved or replaced: saves fail on it with `lastSaveError` until the user clears it away.
class SettingsStore : public CommandRoutingSettingsProviding {
public:
    // The user default that remembers the active profile between runs.
    static constexpr std::string_view activeProfileIDDefaultsKey = "activeProfileID";

    // Loads the document at once; never fails (a failed load becomes `lastLoadError`) and never
    // writes the file. `userDefaults`, `telemetry` and `clock` must outlive the store; `appLogger`
    // is the "App" category's logger; the clock's wall time names a set-aside file.
    SettingsStore(SettingsDocumentRepository documentRepository, os::UserDefaults& userDefaults,
                  TelemetryRecording& telemetry, Logger appLogger, const Clock& clock);

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // --- Observed state. Assigning a value equal to the current one notifies nobody. ---

    const AppSettings& settings() const override { return settings_.value(); }
    const SettingsDocument& document() const { return document_.value(); }
    const std::string& activeProfileID() const { return activeProfileID_.value(); }
    const std::optional<std::string>& lastSaveError() const { return lastSaveError_.value(); }
    const std::optional<std::string>& lastLoadError() const { return lastLoadError_.value(); }

    Subscription observeSettings(std::function<void(const AppSettings&)> handler);
    Subscription observeDocument(std::function<void(const SettingsDocument&)> handler);
    Subscription observeActiveProfileID(std::function<void(const std::string&)> handler);
    Subscription observeLastSaveError(std::function<void(const std::optional<std::string>&)> handler);
    Subscription observeLastLoadError(std::function<void(const std::optional<std::string>&)> handler);

    // The observed assignments of `settings` and `document`. Neither saves.
    void setSettings(AppSettings settings);
    void storeDocument(SettingsDocument document);
    // One field of the settings, as a settings view's binding assigns it. Does not save.
    template <class Value>
    void setSettingsThroughKeyPath(Value AppSettings::*field, Value value) {
        AppSettings copy = settings();
        copy.*field = std::move(value);
        setSettings(std::move(copy));
    }

    // Not persisted: app identities the regression harness substitutes when a Finder destination
    // (by binding id) is opened.
    std::unordered_map<Uuid, AppIdentity>& regressionDestinationApplications() { return regressionDestinationApplications_; }
    const std::unordered_map<Uuid, AppIdentity>& regressionDestinationApplications() const {
        return regressionDestinationApplications_;
    }

    const SettingsDocumentRepository& documentRepository() const { return documentRepository_; }
    const std::filesystem::path& settingsFileURL() const { return documentRepository_.settingsFile().url; }
    // Where the unreadable file was moved before the store first wrote over its place, if it was.
    const std::optional<std::filesystem::path>& setAsideSettingsFileURL() const { return setAsideSettingsFileURL_; }

    // --- File ---

    // Writes the effective settings into the active profile (the three global fields into the
    // global part) and the whole document to the file. Never fails to its caller: a failure
    // becomes `lastSaveError` and an "App" log line, and the in-memory state keeps the change.
    void save();
    // Reads the file without changing anything in the store.
    SettingsFileValidation validateSettingsFile() const;
    // Loads the file again and applies it; false, with `lastLoadError` set and the state kept,
    // when it cannot be loaded. A missing file loads the defaults. Never writes.
    bool reloadSettingsFile();
    // Makes the profile with this id, else the first profile, the active one and rebuilds the
    // effective settings from the document. Does not save and records no signal.
    void selectActiveProfile(std::string_view profileID);

    // Records "settings.changed" with these "setting" and "value" parameters through the telemetry
    // record path (silent where telemetry is not allowed or switched off).
    void recordSettingChange(std::string_view setting, TelemetryValue value);

    // --- Setters: each writes one field, saves and records "settings.changed". ---

    void setBuiltInHyperKeySource(BuiltInHyperKeySource source);
    void setQuickLayoutAppearance(QuickLayoutAppearance appearance);
    void setWindowResizeGridDensity(WindowResizeGridDensity density);
    void setWindowResizeEdgeBehavior(WindowResizeEdgeBehavior behavior);
    void setAnimatesQuickLayoutPlacement(bool animates);
    // Clamped to 0.1 ... 0.5 seconds.
    void setQuickLayoutAnimationDuration(double seconds);
    void setWindowLayoutGap(WindowLayoutGap gap);
    void setTidyUpRule(TidyUpRule rule, bool isEnabled);
    void setUsesPreciseWindowFocus(bool usesPreciseFocus);
    void setShortcutReplayEnabled(bool isEnabled);
    void setShowsDockIcon(bool showsDockIcon);
    // Also switches the process-wide telemetry at once, before the signal is recorded.
    void setAnonymousTelemetryEnabled(bool isEnabled);
    void setDirectShortcutWindowSelectionMode(DirectShortcutWindowSelectionMode mode);
    void setFocusedAppWindowSwitchingMode(FocusedAppWindowSwitchingMode mode);
    void setTemporaryShortcutTargetMode(TemporaryShortcutTargetMode mode);
    void setShowsFocusedWindowFlash(bool showsFlash);
    void setMovesReopenedWindowsToPointerDisplay(bool moves);
    void setLayoutCreatorEnabled(bool isEnabled);
    void setLayoutCreatorFocusBehavior(LayoutCreatorFocusBehavior behavior);
    void setLayoutEnabled(bool isEnabled);
    // Clamped to 0.15 ... 1.5 seconds.
    void setQuickLayoutHoldDuration(double seconds);
    // Records "onboarding.completed" only when the flag goes from false to true.
    void setHasCompletedOnboarding(bool hasCompleted);
    // Every option of the active profile and the Dock icon back to its default, except the
    // Finder folder shortcuts, the onboarding flag and the telemetry switch. Saves once.
    void resetToDefaults();

    // --- Profiles ---

    std::vector<SettingsProfileSummary> profileSummaries() const override;
    // False when no profile has the id.
    bool updateProfile(std::string_view profileID, std::string_view name, SettingsProfileIcon icon);
    bool renameProfile(std::string_view profileID, std::string_view name);
    // The new, active copy's id; nothing when no profile has the id.
    std::optional<std::string> duplicateProfile(std::string_view profileID,
                                                std::optional<std::string_view> name = std::nullopt);
    // The new, active profile's id; it starts from the defaults unless `copiesCurrentSettings`.
    std::string createProfile(std::string_view name, bool copiesCurrentSettings);
    // Refused (false) while fewer than two profiles exist; deleting the active profile activates
    // its neighbour.
    bool deleteProfile(std::string_view profileID);
    bool activateProfile(std::string_view profileID);
    // The trimmed name (or "Profile"), made unique among the other profiles' names without regard
    // to case by appending " 2", " 3", ...
    std::string uniqueProfileName(std::string_view proposedName,
                                  std::optional<std::string_view> excludingProfileID = std::nullopt) const;

    // --- Shortcut topology, conflicts, editing and assignment (SettingsStoreShortcuts.cpp) ---
    // Read-only queries on the current settings, built afresh on each call.

    // Every assigned shortcut with its owner; `extraEntries` (the registered temporary shortcuts,
    // say) come last, as given.
    ShortcutTopology shortcutTopology(std::vector<ShortcutTopology::Entry> extraEntries = {}) const;
    // The Finder destinations that have a shortcut, in stored order.
    std::vector<DestinationBinding> assignedDestinationBindings() const;
    // Every Finder destination, with or without a shortcut, in stored order.
    const std::vector<DestinationBinding>& destinationBindings() const override { return settings().destinationBindings; }
    ShortcutModifierSet appShortcutModifiers() const override { return settings().appShortcutModifiers; }
    // The active profile's name, or the first profile's when no profile has the active id.
    std::string activeProfileName() const override { return document().resolvedProfile(activeProfileID()).name; }
    // The shortcuts that more than one owner claims, by key code and then layer.
    std::vector<ShortcutConflict> shortcutConflicts() const;
    // Whether a layout control or the custom layout action key holds the key on the layer.
    bool isReservedShortcut(std::uint32_t keyCode, HyperShortcutLayer layer) const;

    // Edits of one record, matched by id in stored order; each ends in a save and, where something
    // changed, a "settings.changed" record. A key another owner holds is stored all the same (the
    // clash shows as a conflict), and no hot key is registered here.

    // Does nothing for an unknown id or an unchanged policy.
    void setMinimizedWindowPolicy(MinimizedWindowPolicy policy, const Uuid& bindingID);
    void updateBindingShortcut(const Uuid& bindingID, std::uint32_t keyCode, std::string key, HyperShortcutLayer layer);
    // Removes every binding with the binding's id.
    void removeBinding(const AppBinding& binding);
    // Replaces the first destination with the same id whole, or appends.
    void saveDestinationBinding(const DestinationBinding& binding);
    void removeDestinationBinding(const DestinationBinding& binding);
    // Replaces the first group with the same id whole, or appends.
    void saveShortcutGroup(const AppShortcutGroup& group);
    void removeShortcutGroup(const AppShortcutGroup& group);
    // Gives the key to the app's first binding (same identity key), or appends a new pinned one.
    void assignShortcut(const AppIdentity& app, std::uint32_t keyCode, std::string key, HyperShortcutLayer layer);
    // An absent key clears the shortcut and stores the base layer.
    void setCycleAppWindowsShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer);
    void setCycleWorkspaceWindowsShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer);
    void setWindowHistoryBackShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer);
    void setWindowHistoryForwardShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer);
    // A refreshed folder reference for a destination; saves without a record, nothing for an
    // unknown id.
    void updateDestinationFolderReference(const FinderFolderReference& folder, const Uuid& destinationID);

private:
    struct LoadOutcome;

    LoadOutcome loadDocument() const;
    std::string resolvedActiveProfileID(const SettingsDocument& document) const;
    void syncTelemetrySettingsSnapshot();
    // Moves an unreadable file out of the way before the first write over it; throws, so that
    // nothing is written, when it cannot be moved.
    void setAsideUnreadableFileIfNeeded();
    // One setter: the change, a save, the signal.
    void changeSetting(const std::function<void(AppSettings&)>& change, std::string_view setting, TelemetryValue value);
    // The first profile with exactly this id.
    SettingsProfile* profileWithID(SettingsDocument& document, std::string_view profileID) const;

    Observable<AppSettings> settings_;
    Observable<SettingsDocument> document_;
    Observable<std::string> activeProfileID_;
    Observable<std::optional<std::string>> lastSaveError_;
    Observable<std::optional<std::string>> lastLoadError_;
    std::unordered_map<Uuid, AppIdentity> regressionDestinationApplications_;
    SettingsDocumentRepository documentRepository_;
    os::UserDefaults& userDefaults_;
    TelemetryRecording& telemetry_;
    Logger appLogger_;
    const Clock& clock_;
    // Set while the file on disk failed to load and has not been moved aside or reloaded.
    bool fileIsUnreadable_ = false;
    std::optional<std::filesystem::path> setAsideSettingsFileURL_;
};

}  // namespace torvane
