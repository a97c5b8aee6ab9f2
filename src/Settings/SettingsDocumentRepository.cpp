#include "Settings/SettingsDocumentRepository.hpp"

#include <filesystem>

#include "Foundation/AtomicFile.hpp"
#include "Settings/SettingsDecoding.hpp"
#include "Settings/SettingsDocumentCoder.hpp"

namespace torvane {

SettingsDocument SettingsDocumentRepository::load() const {
    // Only nothing at all is "no file yet": a link that leads nowhere, a pipe or a folder is a
    // file that cannot be read, and reading it says why.
    std::string bytes;
    try {
        bytes = readFile(settingsFile_.url);
    } catch (const FileReadError& error) {
        if (error.isMissing()) return SettingsDocument::defaults();
        throw;
    }
    // One parse serves all three readers; a text that cannot be parsed fails all of them alike.
    const nlohmann::json tree = parseSettingsText(bytes, settingsFile_.format);
    try {
        return decodeSettingsDocumentTree(tree, settingsFile_.format, *keyboardLayouts_);
    } catch (const SettingsDecodingError&) {
        if (decodeSettingsFileShapeTree(tree).isDocument) throw;
    }
    return SettingsDocument::fromLegacySettings(decodeLegacySettingsTree(tree, settingsFile_.format, *keyboardLayouts_));
}

void SettingsDocumentRepository::save(const SettingsDocument& document) const {
    writeFileAtomically(settingsFile_.url, encodeSettingsDocument(document, settingsFile_.format));
}

}  // namespace torvane
