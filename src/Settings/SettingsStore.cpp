/*
 * Loads the settings document, keeps it in memory beside the effective settings, and writes it
 * back. The effective settings combine the active profile's settings with the document's global
 * part; `save` splits them up again into those two places. Between saves the two can differ:
 * `setSettings` leaves the document alone, and `selectActiveProfile` rebuilds the settings from
 * the document, so values not yet saved are replaced. Observers may run during an assignment and
 * change the store, which is why several methods copy what they need first or read the state again
 * afterwards.
 */
#include "Settings/SettingsStore.hpp"

#include <exception>

#include <fmt/format.h>

#include "OS/UserDefaults.hpp"
#include "Settings/Telemetry/TelemetryRecording.hpp"
#include "Settings/Telemetry/TelemetrySettingsSnapshotFactory.hpp"

namespace torvane {

// Members are initialized in the order they are declared, so `file_` receives `appLogger` before
// `appLogger_` moves from it; swapping the two declarations would hand over a moved-from logger.
SettingsStore::SettingsStore(SettingsDocumentRepository documentRepository, os::UserDefaults& userDefaults,
                             TelemetryRecording& telemetry, Logger appLogger, const Clock& clock)
    : settings_(AppSettings::defaults()),
      document_(SettingsDocument::defaults()),
      activeProfileID_(SettingsDocument::defaults().profiles.front().id),
      file_(std::move(documentRepository), appLogger, clock),
      userDefaults_(userDefaults),
      telemetry_(telemetry),
      appLogger_(std::move(appLogger)) {
    SettingsFileKeeper::LoadOutcome outcome = file_.load();
    if (outcome.document) {
        document_.set(std::move(*outcome.document));
        const std::string activeID = resolvedActiveProfileID(document());
        activeProfileID_.set(activeID);
        settings_.set(AppSettings(document().resolvedProfile(activeID).settings, document().global));
        telemetry_.setAnonymousTelemetryEnabled(settings().isAnonymousTelemetryEnabled);
        // Writes back the id actually in use, replacing a remembered one that no longer matches a
        // profile.
        userDefaults_.setValue(activeProfileIDDefaultsKey, activeID);
        return;
    }
    // The remembered active profile stays in the user defaults for a later successful reload.
    telemetry_.setAnonymousTelemetryEnabled(settings().isAnonymousTelemetryEnabled);
    lastLoadError_.set(std::move(outcome.errorDescription));
}

Subscription SettingsStore::observeSettings(std::function<void(const AppSettings&)> handler) {
    return settings_.subscribe(std::move(handler));
}
Subscription SettingsStore::observeDocument(std::function<void(const SettingsDocument&)> handler) {
    return document_.subscribe(std::move(handler));
}
Subscription SettingsStore::observeActiveProfileID(std::function<void(const std::string&)> handler) {
    return activeProfileID_.subscribe(std::move(handler));
}
Subscription SettingsStore::observeLastSaveError(std::function<void(const std::optional<std::string>&)> handler) {
    return lastSaveError_.subscribe(std::move(handler));
}
Subscription SettingsStore::observeLastLoadError(std::function<void(const std::optional<std::string>&)> handler) {
    return lastLoadError_.subscribe(std::move(handler));
}

void SettingsStore::setSettings(AppSettings settings) { settings_.set(std::move(settings)); }

void SettingsStore::storeDocument(SettingsDocument document) {
    // Every reader of the document relies on it holding at least one profile with a unique id;
    // normalizing an already sound document changes nothing.
    document.normalize();
    document_.set(std::move(document));
}

std::string SettingsStore::resolvedActiveProfileID(const SettingsDocument& document) const {
    if (const auto remembered = userDefaults_.string(activeProfileIDDefaultsKey)) {
        for (const auto& profile : document.profiles) {
            if (profile.id == *remembered) return profile.id;
        }
    }
    // Reached when nothing is remembered or the remembered profile is gone. The list must not be
    // empty, as `front()` is undefined then.
    return document.profiles.front().id;
}

void SettingsStore::save() {
    const AppSettings current = settings();
    SettingsDocument next = document();
    next.global = AppGlobalSettings{.hasCompletedOnboarding = current.hasCompletedOnboarding,
                                    .showsDockIcon = current.showsDockIcon,
                                    .isAnonymousTelemetryEnabled = current.isAnonymousTelemetryEnabled};
    // The effective settings go to the profile that is active now, so the active id and the
    // settings must belong together when `save` is called.
    next.replaceProfileSettings(ProfileSettings(current), activeProfileID());
    storeDocument(std::move(next));
    SettingsDocument normalized = document();
    normalized.normalize();
    storeDocument(std::move(normalized));

    try {
        // Reads the document again instead of using a local copy, so that changes observers made
        // during the stores above reach the file too.
        file_.write(document());
    } catch (const std::exception& error) {
        const std::string description = error.what();
        lastSaveError_.set(description);
        appLogger_.error(fmt::format("Failed to save settings: {}", description));
        // Leaves before the load error is cleared and before the telemetry snapshot is synced;
        // both wait for a write that succeeds.
        return;
    }
    lastSaveError_.set(std::nullopt);
    // The file now holds what the store shows; an unreadable one was set aside first, and
    // `setAsideSettingsFileURL` still says where.
    lastLoadError_.set(std::nullopt);
    syncTelemetrySettingsSnapshot();
}

bool SettingsStore::reloadSettingsFile() {
    SettingsFileKeeper::LoadOutcome outcome = file_.load();
    if (!outcome.document) {
        lastLoadError_.set(outcome.errorDescription);
        appLogger_.error(fmt::format("Failed to reload settings: {}", outcome.errorDescription));
        return false;
    }
    storeDocument(std::move(*outcome.document));
    // Runs after the store because the lookup and the rebuilt settings both read the new,
    // normalized document.
    selectActiveProfile(resolvedActiveProfileID(document()));
    lastLoadError_.set(std::nullopt);
    return true;
}

void SettingsStore::selectActiveProfile(std::string_view profileID) {
    const SettingsProfile& profile = document().resolvedProfile(profileID);
    const std::string activeID = profile.id;
    // Id and settings are copied out before the first assignment: `profile` refers into the
    // document, and an observer that replaces the document would leave it dangling.
    AppSettings effective(profile.settings, document().global);
    activeProfileID_.set(activeID);
    setSettings(std::move(effective));
    // Remembers the resolved id, not the requested one: an unknown id that fell back to the first
    // profile "default" is stored as "default".
    userDefaults_.setValue(activeProfileIDDefaultsKey, activeID);
    syncTelemetrySettingsSnapshot();
}

void SettingsStore::syncTelemetrySettingsSnapshot() {
    // Checked first so that no snapshot is built where telemetry may not run.
    if (!telemetry_.isTelemetryAllowedInProcess()) return;
    TelemetrySettingsSnapshot snapshot =
        telemetrySettingsSnapshot(settings(), static_cast<std::int64_t>(document().profiles.size()), std::nullopt);
    telemetry_.syncTelemetrySettingsSnapshot(std::move(snapshot.properties));
}

void SettingsStore::recordSettingChange(std::string_view setting, TelemetryValue value) {
    // The setting's name is copied into a string of its own, so the signal does not depend on the
    // caller's buffer.
    telemetry_.recordTelemetrySignal("settings.changed", {{"setting", std::string(setting)}, {"value", std::move(value)}});
}

}  // namespace torvane
