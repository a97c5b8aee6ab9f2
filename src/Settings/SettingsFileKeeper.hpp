#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Logger.hpp"
#include "Settings/SettingsDocument.hpp"
#include "Settings/SettingsDocumentRepository.hpp"

namespace torvane {

class Clock;

// What a check of the settings file found, for the Advanced settings page.
struct SettingsFileValidation {
    enum class Status { valid, missing, invalid };

    Status status = Status::valid;
    std::string message;

    bool operator==(const SettingsFileValidation&) const = default;
};

// "valid", "missing", "invalid".
std::string_view rawValue(SettingsFileValidation::Status status);

// The settings file as the store keeps it: the document's load, the check for the Advanced page,
// and the write-back. Main thread.
//
// A file that could not be read at the last load is never written over: before the first write
// after such a load it is moved aside to a sibling named "<file name>.unreadable-<UTC time>"
// (`setAsideSettingsFileURL`, also logged), so the user's profiles can still be recovered by hand.
// Something at the path that is not a file (a folder, a named pipe, a link that leads nowhere) is
// never moved or replaced: the write refuses it.
class SettingsFileKeeper {
public:
    struct LoadOutcome {
        std::optional<SettingsDocument> document;  // normalized; absent when the load failed
        std::string errorDescription;
    };

    // `clock` must outlive the keeper; its wall time names a set-aside file. `appLogger` is the
    // "App" category's logger.
    SettingsFileKeeper(SettingsDocumentRepository documentRepository, Logger appLogger, const Clock& clock);

    // Reads the file; a failure marks it as one to set aside before the next write, a success
    // clears that mark. Never writes.
    LoadOutcome load();
    // Writes the whole document, setting an unreadable file aside first. Throws, with nothing
    // written, when the file cannot be moved aside or the document cannot be written.
    void write(const SettingsDocument& document);
    // Reads the file without changing anything.
    SettingsFileValidation validateSettingsFile() const;

    const SettingsDocumentRepository& documentRepository() const { return documentRepository_; }
    const std::filesystem::path& settingsFileURL() const { return documentRepository_.settingsFile().url; }
    // Where the unreadable file was moved before the first write over its place, if it was.
    const std::optional<std::filesystem::path>& setAsideSettingsFileURL() const { return setAsideSettingsFileURL_; }

private:
    LoadOutcome read() const;
    void setAsideUnreadableFileIfNeeded();

    SettingsDocumentRepository documentRepository_;
    Logger appLogger_;
    const Clock& clock_;
    // Set while the file on disk failed to load and has not been moved aside or reloaded.
    bool fileIsUnreadable_ = false;
    std::optional<std::filesystem::path> setAsideSettingsFileURL_;
};

}  // namespace torvane
