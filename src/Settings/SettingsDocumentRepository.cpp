#include "Settings/SettingsDocumentRepository.hpp"

#include <filesystem>

#include "Foundation/AtomicFile.hpp"
#include "Settings/SettingsDecoding.hpp"
#include "Settings/SettingsDocumentCoder.hpp"

namespace torvane {

SettingsDocument SettingsDocumentRepository::load() const {
    std::error_code ec;
    if (!std::filesystem::exists(settingsFile_.url, ec)) return SettingsDocument::defaults();
    const std::string bytes = readFile(settingsFile_.url);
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
