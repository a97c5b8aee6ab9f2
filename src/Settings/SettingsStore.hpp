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
#include "Settings/EditableSettings.hpp"
#include "Settings/SettingsDocumentRepository.hpp"
#include "Settings/SettingsFileKeeper.hpp"
#include "Settings/SettingsProfiles.hpp"
#include "Settings/SettingsShortcuts.hpp"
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

// The one owner of the settings while the program runs: the document, the effective settings of
// the active profile, and the last load and save failures, each observable on its own. Every
// change ends in `save`, which writes the whole document at once. Main thread only.
//
// Its collaborators each hold one job: `file()` reads, checks and writes the file and keeps an
// unreadable one from being written over; `profiles()` edits the profiles and `shortcuts()` the
// shortcuts, both through the store's observed assignments. The typed setters stay here.
//
// A file that cannot be read at start-up (or at a reload) is never overwritten: the store runs on
// the defaults and the file is moved aside before the first write (`SettingsFileKeeper`); that first
// successful save clears `lastLoadError`. Something at the path that is not a file (a folder, a
// named pipe, a link that leads nowhere) is never moved or replaced: saves fail on it with
// `lastSaveError` until the user clears it away.
class SettingsStore final : public CommandRoutingSettingsProviding, public EditableSettings {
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
    const SettingsDocument& document() const override { return document_.value(); }
    const std::string& activeProfileID() const override { return activeProfileID_.value(); }
    const std::optional<std::string>& lastSaveError() const { return lastSaveError_.value(); }
    const std::optional<std::string>& lastLoadError() const { return lastLoadError_.value(); }

    Subscription observeSettings(std::function<void(const AppSettings&)> handler);
    Subscription observeDocument(std::function<void(const SettingsDocument&)> handler);
    Subscription observeActiveProfileID(std::function<void(const std::string&)> handler);
    Subscription observeLastSaveError(std::function<void(const std::optional<std::string>&)> handler);
    Subscription observeLastLoadError(std::function<void(const std::optional<std::string>&)> handler);

    // The observed assignments of `settings` and `document`. Neither saves.
    void setSettings(AppSettings settings) override;
    void storeDocument(SettingsDocument document) override;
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

    // The file: its path, its check, and where an unreadable one was moved aside.
    const SettingsFileKeeper& file() const { return file_; }
    SettingsProfiles& profiles() { return profiles_; }
    const SettingsProfiles& profiles() const { return profiles_; }
    SettingsShortcuts& shortcuts() { return shortcuts_; }
    const SettingsShortcuts& shortcuts() const { return shortcuts_; }

    // --- File ---

    // Writes the effective settings into the active profile (the three global fields into the
    // global part) and the whole document to the file. Never fails to its caller: a failure
    // becomes `lastSaveError` and an "App" log line, and the in-memory state keeps the change.
    void save() override;
    // Loads the file again and applies it; false, with `lastLoadError` set and the state kept,
    // when it cannot be loaded. A missing file loads the defaults. Never writes.
    bool reloadSettingsFile();
    // Makes the profile with this id, else the first profile, the active one and rebuilds the
    // effective settings from the document. Does not save and records no signal.
    void selectActiveProfile(std::string_view profileID) override;

    // Records "settings.changed" with these "setting" and "value" parameters through the telemetry
    // record path (silent where telemetry is not allowed or switched off).
    void recordSettingChange(std::string_view setting, TelemetryValue value) override;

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

    // --- Profiles (the editing ones are `profiles()`) ---

    std::vector<SettingsProfileSummary> profileSummaries() const override { return profiles_.profileSummaries(); }

    // --- Shortcuts (the queries and edits are `shortcuts()`) ---

    // Every Finder destination, with or without a shortcut, in stored order.
    const std::vector<DestinationBinding>& destinationBindings() const override { return settings().destinationBindings; }
    ShortcutModifierSet appShortcutModifiers() const override { return settings().appShortcutModifiers; }
    // The active profile's name, or the first profile's when no profile has the active id.
    std::string activeProfileName() const override { return document().resolvedProfile(activeProfileID()).name; }

private:
    std::string resolvedActiveProfileID(const SettingsDocument& document) const;
    void syncTelemetrySettingsSnapshot();
    // One setter: the change, a save, the signal.
    void changeSetting(const std::function<void(AppSettings&)>& change, std::string_view setting, TelemetryValue value);

    Observable<AppSettings> settings_;
    Observable<SettingsDocument> document_;
    Observable<std::string> activeProfileID_;
    Observable<std::optional<std::string>> lastSaveError_;
    Observable<std::optional<std::string>> lastLoadError_;
    std::unordered_map<Uuid, AppIdentity> regressionDestinationApplications_;
    SettingsFileKeeper file_;
    os::UserDefaults& userDefaults_;
    TelemetryRecording& telemetry_;
    Logger appLogger_;
    SettingsProfiles profiles_{*this};
    SettingsShortcuts shortcuts_{*this};
};

}  // namespace torvane
