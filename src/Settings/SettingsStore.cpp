#include "Settings/SettingsStore.hpp"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "Foundation/Clock.hpp"
#include "Foundation/Localization.hpp"
#include "OS/UserDefaults.hpp"
#include "Settings/Telemetry/TelemetryRecording.hpp"
#include "Settings/Telemetry/TelemetrySettingsSnapshotFactory.hpp"

namespace torvane {

std::string_view rawValue(SettingsFileValidation::Status status) {
    switch (status) {
        case SettingsFileValidation::Status::valid: return "valid";
        case SettingsFileValidation::Status::missing: return "missing";
        case SettingsFileValidation::Status::invalid: return "invalid";
    }
    return "";
}

struct SettingsStore::LoadOutcome {
    std::optional<SettingsDocument> document;  // normalized; absent when the load failed
    std::string errorDescription;
};

namespace {

// "20261214T081500Z": sorts by time and is safe in a file name everywhere.
std::string compactUtcTimestamp(WallTime time) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const auto days = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date{days};
    const std::chrono::hh_mm_ss clockTime{seconds - days};
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clockTime.hours().count(),
                       clockTime.minutes().count(), clockTime.seconds().count());
}

// A set-aside file never replaces an earlier one: "-2", "-3", ... are added while the name is taken.
std::filesystem::path unusedSetAsidePath(const std::filesystem::path& file, const std::string& timestamp) {
    const std::filesystem::path base = file.parent_path() / (file.filename().string() + ".unreadable-" + timestamp);
    std::filesystem::path candidate = base;
    std::error_code error;
    for (int number = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, error)); ++number) {
        candidate = base.string() + "-" + std::to_string(number);
    }
    return candidate;
}

}  // namespace

SettingsStore::SettingsStore(SettingsDocumentRepository documentRepository, os::UserDefaults& userDefaults,
                             TelemetryRecording& telemetry, Logger appLogger, const Clock& clock)
    : settings_(AppSettings::defaults()),
      document_(SettingsDocument::defaults()),
      activeProfileID_(SettingsDocument::defaults().profiles.front().id),
      documentRepository_(std::move(documentRepository)),
      userDefaults_(userDefaults),
      telemetry_(telemetry),
      appLogger_(std::move(appLogger)),
      clock_(clock) {
    LoadOutcome outcome = loadDocument();
    if (outcome.document) {
        document_.set(std::move(*outcome.document));
        const std::string activeID = resolvedActiveProfileID(document());
        activeProfileID_.set(activeID);
        settings_.set(AppSettings(document().resolvedProfile(activeID).settings, document().global));
        telemetry_.setAnonymousTelemetryEnabled(settings().isAnonymousTelemetryEnabled);
        userDefaults_.setValue(activeProfileIDDefaultsKey, activeID);
        return;
    }
    // The remembered active profile stays in the user defaults for a later successful reload.
    telemetry_.setAnonymousTelemetryEnabled(settings().isAnonymousTelemetryEnabled);
    lastLoadError_.set(std::move(outcome.errorDescription));
    fileIsUnreadable_ = true;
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

SettingsStore::LoadOutcome SettingsStore::loadDocument() const {
    try {
        SettingsDocument loaded = documentRepository_.load();
        loaded.normalize();
        return {std::move(loaded), {}};
    } catch (const std::exception& error) {
        return {std::nullopt, error.what()};
    }
}

std::string SettingsStore::resolvedActiveProfileID(const SettingsDocument& document) const {
    if (const auto remembered = userDefaults_.string(activeProfileIDDefaultsKey)) {
        for (const auto& profile : document.profiles) {
            if (profile.id == *remembered) return profile.id;
        }
    }
    return document.profiles.front().id;
}

void SettingsStore::save() {
    const AppSettings current = settings();
    SettingsDocument next = document();
    next.global = AppGlobalSettings{.hasCompletedOnboarding = current.hasCompletedOnboarding,
                                    .showsDockIcon = current.showsDockIcon,
                                    .isAnonymousTelemetryEnabled = current.isAnonymousTelemetryEnabled};
    next.replaceProfileSettings(ProfileSettings(current), activeProfileID());
    storeDocument(std::move(next));
    SettingsDocument normalized = document();
    normalized.normalize();
    storeDocument(std::move(normalized));

    try {
        setAsideUnreadableFileIfNeeded();
        documentRepository_.save(document());
    } catch (const std::exception& error) {
        const std::string description = error.what();
        lastSaveError_.set(description);
        appLogger_.error(fmt::format("Failed to save settings: {}", description));
        return;
    }
    lastSaveError_.set(std::nullopt);
    // The file now holds what the store shows; an unreadable one was set aside first, and
    // `setAsideSettingsFileURL` still says where.
    lastLoadError_.set(std::nullopt);
    syncTelemetrySettingsSnapshot();
}

void SettingsStore::setAsideUnreadableFileIfNeeded() {
    if (!fileIsUnreadable_) return;
    const std::filesystem::path& file = settingsFileURL();
    std::error_code error;
    const auto status = std::filesystem::symlink_status(file, error);
    if (!std::filesystem::exists(status)) {
        // Gone meanwhile: nothing is left to protect.
        fileIsUnreadable_ = false;
        return;
    }
    if (!std::filesystem::is_regular_file(file, error)) {
        // Only a file holds settings worth keeping. A folder, a named pipe or a link that leads
        // nowhere is left where it is, and the write that follows refuses it and says so.
        return;
    }
    const std::filesystem::path setAside = unusedSetAsidePath(file, compactUtcTimestamp(clock_.wallNow()));
    std::filesystem::rename(file, setAside, error);
    if (error) {
        throw std::runtime_error(fmt::format(
            "The settings file that could not be read was not replaced, because it could not be moved aside to {}: {}.",
            setAside.string(), error.message()));
    }
    fileIsUnreadable_ = false;
    setAsideSettingsFileURL_ = setAside;
    appLogger_.notice(fmt::format("Moved the unreadable settings file {} aside to {} before saving", file.string(),
                                  setAside.string()));
}

SettingsFileValidation SettingsStore::validateSettingsFile() const {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(settingsFileURL(), error))) {
        return {SettingsFileValidation::Status::missing, localized("No settings file exists yet. Change a setting to create it.")};
    }
    const LoadOutcome outcome = loadDocument();
    if (outcome.document) return {SettingsFileValidation::Status::valid, localized("Settings file is valid.")};
    std::string message = localized("Settings file is invalid: %@");
    if (const auto placeholder = message.find("%@"); placeholder != std::string::npos) {
        message.replace(placeholder, 2, outcome.errorDescription);
    }
    return {SettingsFileValidation::Status::invalid, std::move(message)};
}

bool SettingsStore::reloadSettingsFile() {
    LoadOutcome outcome = loadDocument();
    if (!outcome.document) {
        lastLoadError_.set(outcome.errorDescription);
        appLogger_.error(fmt::format("Failed to reload settings: {}", outcome.errorDescription));
        fileIsUnreadable_ = true;
        return false;
    }
    storeDocument(std::move(*outcome.document));
    selectActiveProfile(resolvedActiveProfileID(document()));
    fileIsUnreadable_ = false;
    lastLoadError_.set(std::nullopt);
    return true;
}

void SettingsStore::selectActiveProfile(std::string_view profileID) {
    const SettingsProfile& profile = document().resolvedProfile(profileID);
    const std::string activeID = profile.id;
    AppSettings effective(profile.settings, document().global);
    activeProfileID_.set(activeID);
    setSettings(std::move(effective));
    userDefaults_.setValue(activeProfileIDDefaultsKey, activeID);
    syncTelemetrySettingsSnapshot();
}

void SettingsStore::syncTelemetrySettingsSnapshot() {
    if (!telemetry_.isTelemetryAllowedInProcess()) return;
    TelemetrySettingsSnapshot snapshot =
        telemetrySettingsSnapshot(settings(), static_cast<std::int64_t>(document().profiles.size()), std::nullopt);
    telemetry_.syncTelemetrySettingsSnapshot(std::move(snapshot.properties));
}

void SettingsStore::recordSettingChange(std::string_view setting, TelemetryValue value) {
    telemetry_.recordTelemetrySignal("settings.changed", {{"setting", std::string(setting)}, {"value", std::move(value)}});
}

SettingsProfile* SettingsStore::profileWithID(SettingsDocument& document, std::string_view profileID) const {
    for (auto& profile : document.profiles) {
        if (profile.id == profileID) return &profile;
    }
    return nullptr;
}

}  // namespace torvane
