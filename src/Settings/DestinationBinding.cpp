/*
 * Chooses the visible name of a folder shortcut and codes the shortcut as a settings record. The
 * name comes from the first candidate that is not blank, and the record leaves out the custom name
 * and the key binding when they are absent.
 */
#include "Settings/DestinationBinding.hpp"

#include "Foundation/Localization.hpp"
#include "Foundation/Text.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

std::string DestinationBinding::displayName() const {
    if (customDisplayName) {
        // A custom name of blanks alone counts as none and falls through to the folder's name.
        if (auto name = trimmedNonEmpty(*customDisplayName)) return std::move(*name);
    }
    // The root folder yields "/", so the localized text is left for a last component that is blank
    // after trimming.
    if (auto name = trimmedNonEmpty(folder.lastKnownURL.lastPathComponent())) return std::move(*name);
    return localized("Folder");
}

DestinationBinding DestinationBinding::decode(const SettingsValue& value) {
    DestinationBinding binding;
    binding.id = decodeRequired<Uuid>(value, "id");
    binding.customDisplayName = decodeOptional<std::string>(value, "customDisplayName");
    binding.keyBinding = decodeOptional<KeyBinding>(value, "keyBinding");
    binding.shortcutLayer = decodeOr(value, "shortcutLayer", HyperShortcutLayer::base);
    binding.folder = decodeRequired<FinderFolderReference>(value, "folder");
    return binding;
}

nlohmann::ordered_json DestinationBinding::encoded() const {
    nlohmann::ordered_json object = encodedRecord(5);
    object["id"] = id.text();
    if (customDisplayName) object["customDisplayName"] = *customDisplayName;
    if (keyBinding) object["keyBinding"] = keyBinding->encoded();
    object["shortcutLayer"] = std::string(rawValue(shortcutLayer));
    object["folder"] = folder.encoded();
    return object;
}

}  // namespace torvane
