#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Settings/AppSettings.hpp"
#include "Settings/SettingsDocument.hpp"
#include "Settings/SettingsFileFormat.hpp"

namespace torvane {

namespace os {
class KeyboardLayoutProvider;
}

// Which of the two shapes a settings file has: the document shape holds at least one of
// "schemaVersion", "global" and "profiles" at its top level (null values count), the older flat
// shape none of them.
struct SettingsFileShape {
    bool isDocument = false;

    bool operator==(const SettingsFileShape&) const = default;
};

// The file's text in the keyed-record model: JSON, JSON5, or YAML (after replacing ill-formed
// UTF-8 with U+FFFD). Throws `CodecError` when the text cannot be parsed.
nlohmann::json parseSettingsText(std::string_view bytes, SettingsFileFormat format);

// The readers each throw `CodecError` for text that cannot be parsed and `SettingsDecodingError`
// for a value they cannot take.
SettingsDocument decodeSettingsDocument(std::string_view bytes, SettingsFileFormat format,
                                        const os::KeyboardLayoutProvider& keyboardLayouts);
// Fails unless the top level is an object.
SettingsFileShape decodeSettingsFileShape(std::string_view bytes, SettingsFileFormat format);
AppSettings decodeLegacySettings(std::string_view bytes, SettingsFileFormat format,
                                 const os::KeyboardLayoutProvider& keyboardLayouts);

// The same, on text already parsed.
SettingsDocument decodeSettingsDocumentTree(const nlohmann::json& tree, SettingsFileFormat format,
                                        const os::KeyboardLayoutProvider& keyboardLayouts);
SettingsFileShape decodeSettingsFileShapeTree(const nlohmann::json& tree);
AppSettings decodeLegacySettingsTree(const nlohmann::json& tree, SettingsFileFormat format,
                                 const os::KeyboardLayoutProvider& keyboardLayouts);

// JSON (for both JSON spellings) indented with sorted keys, or YAML with the keys in the order
// each record writes them. Throws `CodecError` for text that is not UTF-8.
std::string encodeSettingsDocument(const SettingsDocument& document, SettingsFileFormat format);

}  // namespace torvane
