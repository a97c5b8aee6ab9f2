#pragma once

#include "Settings/SettingsDocument.hpp"
#include "Settings/SettingsFile.hpp"

namespace torvane {

namespace os {
class KeyboardLayoutProvider;
}

// Reads and writes the settings document in its file. Holds no file handle and no cache.
class SettingsDocumentRepository {
public:
    SettingsDocumentRepository(SettingsFile settingsFile, const os::KeyboardLayoutProvider& keyboardLayouts)
        : settingsFile_(std::move(settingsFile)), keyboardLayouts_(&keyboardLayouts) {}

    const SettingsFile& settingsFile() const { return settingsFile_; }

    // The default document when nothing at all exists at the file's path; anything else there
    // that is not a regular file (a link that leads nowhere, a named pipe, a folder) fails with a
    // `FileReadError` that says what it is. A legacy flat file is converted in memory only;
    // the file is never written here. Throws `FileReadError`, `CodecError` or
    // `SettingsDecodingError`; a file that reads as a document with a fault fails with the
    // document's error even when it would read as a flat file.
    SettingsDocument load() const;

    // Writes the whole document in the file's format: into a temporary file of its own beside it,
    // then renamed over the file, so the file holds the old or the new settings at every moment,
    // even while another copy of the program saves it too. A folder, a pipe or a link that leads
    // nowhere at the file's path is never replaced. Throws `CodecError` or `FileWriteError`.
    void save(const SettingsDocument& document) const;

private:
    SettingsFile settingsFile_;
    const os::KeyboardLayoutProvider* keyboardLayouts_;
};

}  // namespace torvane
