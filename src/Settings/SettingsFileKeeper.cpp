#include "Settings/SettingsFileKeeper.hpp"

#include <exception>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "Foundation/Clock.hpp"
#include "Foundation/InternetDateTime.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

std::string_view rawValue(SettingsFileValidation::Status status) {
    switch (status) {
        case SettingsFileValidation::Status::valid: return "valid";
        case SettingsFileValidation::Status::missing: return "missing";
        case SettingsFileValidation::Status::invalid: return "invalid";
    }
    return "";
}

namespace {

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

SettingsFileKeeper::SettingsFileKeeper(SettingsDocumentRepository documentRepository, Logger appLogger, const Clock& clock)
    : documentRepository_(std::move(documentRepository)), appLogger_(std::move(appLogger)), clock_(clock) {}

SettingsFileKeeper::LoadOutcome SettingsFileKeeper::read() const {
    try {
        SettingsDocument loaded = documentRepository_.load();
        loaded.normalize();
        return {std::move(loaded), {}};
    } catch (const std::exception& error) {
        return {std::nullopt, error.what()};
    }
}

SettingsFileKeeper::LoadOutcome SettingsFileKeeper::load() {
    LoadOutcome outcome = read();
    fileIsUnreadable_ = !outcome.document.has_value();
    return outcome;
}

void SettingsFileKeeper::write(const SettingsDocument& document) {
    setAsideUnreadableFileIfNeeded();
    documentRepository_.save(document);
}

void SettingsFileKeeper::setAsideUnreadableFileIfNeeded() {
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
    const std::filesystem::path setAside = unusedSetAsidePath(file, compactInternetDateTimeText(clock_.wallNow()));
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

SettingsFileValidation SettingsFileKeeper::validateSettingsFile() const {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(settingsFileURL(), error))) {
        return {SettingsFileValidation::Status::missing, localized("No settings file exists yet. Change a setting to create it.")};
    }
    const LoadOutcome outcome = read();
    if (outcome.document) return {SettingsFileValidation::Status::valid, localized("Settings file is valid.")};
    std::string message = localized("Settings file is invalid: %@");
    if (const auto placeholder = message.find("%@"); placeholder != std::string::npos) {
        message.replace(placeholder, 2, outcome.errorDescription);
    }
    return {SettingsFileValidation::Status::invalid, std::move(message)};
}

}  // namespace torvane
